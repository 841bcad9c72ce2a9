// The program on the sample statements, as the calling program starts it:
// the pages it dumps and the PDF it writes, read back with poppler's tools.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/test_tools.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  int status = -1;
  std::string text;
};

Output run(const std::string& command) {
  Output r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.text.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "statement-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A word of `pdftotext -bbox`, in PDF points.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// The words of one page.
std::vector<Word> pdfWords(const fs::path& pdf, int page) {
  const std::string n = std::to_string(page);
  const Output r = run("pdftotext -f " + n + " -l " + n + " -bbox " + quoted(pdf) + " -");
  std::vector<Word> out;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(r.text.begin(), r.text.end(), word); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return out;
}

const Word* wordStarting(const std::vector<Word>& words, const std::string& prefix) {
  for (const Word& w : words)
    if (w.text.rfind(prefix, 0) == 0) return &w;
  return nullptr;
}

constexpr double kPt = 72.0 / 96.0;  // PDF points per page px

QJsonObject itemNamed(const QJsonObject& page, const char* name) {
  for (const QJsonValue& item : page["items"].toArray())
    if (item["name"].toString() == name) return item.toObject();
  return {};
}

struct Sample {
  const char* file;
  int pages;
  int rowsOnPage1;  // transactions rows
  const char* investor;
  const char* account;
  const char* postcode;
  const char* period;
  const char* closing;
};

class StatementProgram : public ::testing::TestWithParam<Sample> {};

TEST_P(StatementProgram, PrintsTheSampleWithItsPageCountOnEveryPage) {
  const Sample& sample = GetParam();
  const fs::path binary = fs::path(BP_BINARY_DIR) / "src/app/BillPrintZENLOR";
  if (!fs::exists(binary)) GTEST_SKIP() << "the program is not built: " << binary;
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path data = dir.path() / sample.file;
  fs::copy_file(fs::path(BP_SOURCE_DIR) / "examples" / sample.file, data);
  const fs::path pdf = dir.path() / "out.pdf";
  const fs::path json = dir.path() / "out.json";

  const Output program = run("QT_QPA_PLATFORM=offscreen " + quoted(binary) + " " + quoted(data) +
                             " FieldDelimiter=, TextQualifier=@ --pdf " + quoted(pdf) + " --dump-pages " +
                             quoted(json) + " --keep 2>/dev/null");
  ASSERT_EQ(program.status, 0);
  bp::test::expectSoundPdf(pdf.string());

  const Output info = run("pdfinfo " + quoted(pdf));
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.text.find("Pages:           " + std::to_string(sample.pages) + "\n"), std::string::npos) << info.text;
  // The document's title is its heading's (the print job keeps the name "开放式基金 对账单").
  EXPECT_NE(info.text.find("Title:           交易对账单\n"), std::string::npos) << info.text;

  QFile file(QString::fromStdString(json.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();
  const QJsonArray pages = dump["pages"].toArray();
  ASSERT_EQ(pages.size(), sample.pages);

  const QJsonObject first = pages[0].toObject();
  const struct {
    const char* name;
    const char* text;
  } captions[] = {{"LabCustName", sample.investor},
                  {"LabFundAcco", sample.account},
                  {"LabZipCode", sample.postcode},
                  {"LabDate", sample.period},
                  {"LabDate1", sample.closing}};
  for (const auto& c : captions) EXPECT_EQ(itemNamed(first, c.name)["text"].toString().toStdString(), c.text) << c.name;
  int rows = 0;
  for (const QJsonValue& band : first["bands"].toArray()) rows += band["name"].toString() == "QRBand7";
  EXPECT_EQ(rows, sample.rowsOnPage1);

  int headings = 0;
  for (const QJsonValue& value : pages) {
    const QJsonObject page = value.toObject();
    const int number = page["page"].toInt();
    SCOPED_TRACE("page " + std::to_string(number));
    const QJsonArray bands = page["bands"].toArray();
    EXPECT_EQ(bands.first()["name"].toString(), "QRBand1");
    EXPECT_EQ(bands.last()["name"].toString(), "QRBand9");
    for (const QJsonValue& band : bands) headings += band["name"].toString() == "QRBand10";
    EXPECT_EQ(itemNamed(page, "labPageCount")["text"].toString(), QString::number(sample.pages));
    EXPECT_EQ(itemNamed(page, "QRSysData1")["text"].toString(), QString::number(number));
  }
  EXPECT_EQ(headings, 1);

  // On paper: the period line ends at 773 px, the footer reads page 1 of N.
  const std::vector<Word> words = pdfWords(pdf, 1);
  const Word* period = wordStarting(words, sample.period);
  ASSERT_TRUE(period);
  EXPECT_NEAR(period->xMax, 773 * kPt, 1.5);
  const Word* closing = wordStarting(words, sample.closing);
  ASSERT_TRUE(closing);
  EXPECT_NEAR(closing->xMax, 773 * kPt, 1.5);
  const Word* title = wordStarting(words, "交易对账单");
  ASSERT_TRUE(title);
  EXPECT_NEAR((title->xMin + title->xMax) / 2, (3 + 788 / 2.0) * kPt, 2);
  std::string footer;
  for (const Word& w : words) {
    if (w.yMin > (1123 - 135 + 85) * kPt && w.yMin < (1123 - 135 + 105) * kPt)
      footer += (footer.empty() ? "" : " ") + w.text;
  }
  EXPECT_EQ(footer, "第 1 页,共 " + std::to_string(sample.pages) + " 页");
}

INSTANTIATE_TEST_SUITE_P(
    Samples, StatementProgram,
    ::testing::Values(Sample{"statement.txt", 2, 12, "王建国", "660100236581", "200030",
                             "起止日期：2008年04月01日至2008年06月30日", "截止日期：2008年06月30日"},
                      Sample{"statement-long.txt", 12, 11, "欧阳晓梅", "660100598214", "518057",
                             "起止日期：2008年01月01日至2008年12月31日", "截止日期：2008年12月31日"}),
    [](const auto& info) { return std::string(info.param.pages == 2 ? "Typical" : "Long"); });

}  // namespace
