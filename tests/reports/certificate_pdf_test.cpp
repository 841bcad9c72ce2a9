// The certificate as a PDF: through the PDF pass in process, and through the
// program on the sample bill data file. Read back with poppler's tools.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "certificate_fixture.h"
#include "common/test_tools.h"
#include "pdf/pdf_passes.h"

namespace bp::doctest::cert {
namespace {

namespace fs = std::filesystem;

struct Command {
  int status;
  std::string out;
};

// Runs a shell command, collecting its standard output.
Command run(const std::string& command) {
  Command r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "certificate-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A word of `pdftotext -bbox` output with its box, in PDF points.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

std::vector<Word> words(const fs::path& pdf) {
  const Command r = run("pdftotext -bbox " + quoted(pdf) + " -");
  std::vector<Word> out;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return out;
}

const Word* find(const std::vector<Word>& ws, const std::string& text) {
  for (const Word& w : ws)
    if (w.text == text) return &w;
  return nullptr;
}

std::string field(const std::string& info, const std::string& name) {
  std::istringstream in(info);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', name.size() + 1));
  return {};
}

constexpr double kPt = 72.0 / 96.0;  // PDF points per page px

TEST_F(CertificateTest, PdfPassWritesAnA4CertificateAndReleasesTheTable) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path pdf = dir.path() / "certificate.pdf";
  doc.TotalPages = static_cast<int>(prepare(withHeader(holdings(28))).pages.size());
  ASSERT_EQ(doc.TotalPages, 2);
  const engine::PageStore store = pdf::pdfPass(doc, pdf.string());
  ASSERT_EQ(store.pages.size(), 2u);
  test::expectSoundPdf(pdf.string());
  // The PDF pass counts as printed: the table is gone afterwards.
  EXPECT_FALSE(doc.mdtTemp2);
  EXPECT_EQ(doc.QRBand4->table, nullptr);

  const Command info = run("pdfinfo " + quoted(pdf));
  ASSERT_EQ(info.status, 0);
  EXPECT_EQ(field(info.out, "Pages"), "2");
  EXPECT_EQ(field(info.out, "Title"), "开放式基金 对账单");

  const Command text = run("pdftotext -layout " + quoted(pdf) + " -");
  ASSERT_EQ(text.status, 0);
  for (const char* expected : {"基金账户余额证明", "Certificate of Fund Account", "致：李四 女士/先生：",
                               "兹证明截至2008年6月30日李四女士/先生", "一、本证明仅向上述基金账户持有人出具",
                               "五、本基金管理公司对本证明内容拥有最终解释权。", "澄岳成长28号"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected;
}

// The program itself on the sample file, as a user runs it.
TEST(CertificateProgram, PrintsTheSampleToPdfAndDumpsItsPages) {
  const fs::path binary = fs::path(BP_BINARY_DIR) / "src/app/BillPrintZENLOR";
  const fs::path sample = fs::path(BP_SOURCE_DIR) / "examples/certificate.txt";
  if (!fs::exists(binary)) GTEST_SKIP() << "the program is not built: " << binary;
  ASSERT_TRUE(fs::exists(sample));
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path data = dir.path() / "certificate.txt";
  fs::copy_file(sample, data);
  const fs::path pdf = dir.path() / "out.pdf";
  const fs::path json = dir.path() / "out.json";

  const Command program = run("QT_QPA_PLATFORM=offscreen " + quoted(binary) + " " + quoted(data) +
                              " FieldDelimiter=, TextQualifier=@ --pdf " + quoted(pdf) + " --dump-pages " +
                              quoted(json) + " 2>/dev/null");
  ASSERT_EQ(program.status, 0);
  ASSERT_TRUE(fs::exists(pdf));
  test::expectSoundPdf(pdf.string());

  const Command info = run("pdfinfo " + quoted(pdf));
  ASSERT_EQ(info.status, 0);
  EXPECT_EQ(field(info.out, "Pages"), "1");
  std::smatch size;
  const std::string pageSize = field(info.out, "Page size");
  ASSERT_TRUE(std::regex_search(pageSize, size, std::regex(R"(([\d.]+) x ([\d.]+) pts)"))) << pageSize;
  EXPECT_NEAR(std::stod(size[1]), 595.28, 0.5);
  EXPECT_NEAR(std::stod(size[2]), 841.89, 0.5);

  // Texts where the template puts them (page px times 0.75 in points).
  const std::vector<Word> ws = words(pdf);
  const Word* title = find(ws, "基金账户余额证明");
  ASSERT_TRUE(title);
  EXPECT_NEAR((title->xMin + title->xMax) / 2, 405 * kPt, 2);  // centred on x = 405
  EXPECT_NEAR(title->yMin, (8 + 88) * kPt, 4);
  const Word* salutation = find(ws, "致：张伟");
  ASSERT_TRUE(salutation);
  EXPECT_NEAR(salutation->xMin, 36 * kPt, 1);
  // The page-number footer: 第 1 页,共 1 页 at the bottom of the sheet.
  std::string footer;
  double footerTop = 0;
  for (const Word& w : ws) {
    if (w.yMin < (1123 - 131 + 80) * kPt) continue;
    footer += (footer.empty() ? "" : " ") + w.text;
    footerTop = w.yMin;
  }
  EXPECT_EQ(footer, "第 1 页,共 1 页");
  EXPECT_NEAR(footerTop, (1123 - 131 + 89) * kPt, 4);

  std::ifstream dump(json);
  const std::string pages((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
  EXPECT_NE(pages.find("\"QRBand5\""), std::string::npos);
  EXPECT_NE(pages.find("\"QRLabel21\""), std::string::npos);
  EXPECT_EQ(fs::exists(data), false) << "the data file is deleted after the job";
}

}  // namespace
}  // namespace bp::doctest::cert
