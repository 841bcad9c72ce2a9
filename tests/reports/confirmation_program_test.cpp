// The program on the sample confirmation, as the calling program starts it:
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
#include <string>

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

QJsonObject itemNamed(const QJsonObject& page, const char* name) {
  for (const QJsonValue& item : page["items"].toArray())
    if (item["name"].toString() == name) return item.toObject();
  return {};
}

TEST(ConfirmationProgram, PrintsTheSampleWithTheIdNumberMasked) {
  const fs::path binary = fs::path(BP_BINARY_DIR) / "src/app/BillPrintZENLOR";
  if (!fs::exists(binary)) GTEST_SKIP() << "the program is not built: " << binary;
  std::string pattern = (fs::temp_directory_path() / "confirmation-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path dir = pattern;
  const fs::path data = dir / "confirmation.txt";
  fs::copy_file(fs::path(BP_SOURCE_DIR) / "examples/confirmation.txt", data);
  const fs::path pdf = dir / "out.pdf";
  const fs::path json = dir / "out.json";

  const Output program = run("QT_QPA_PLATFORM=offscreen " + quoted(binary) + " " + quoted(data) +
                             " FieldDelimiter=, TextQualifier=@ --pdf " + quoted(pdf) + " --dump-pages " +
                             quoted(json) + " --keep 2>/dev/null");
  ASSERT_EQ(program.status, 0);
  bp::test::expectSoundPdf(pdf.string());

  const Output info = run("pdfinfo " + quoted(pdf));
  EXPECT_NE(info.text.find("Pages:           1\n"), std::string::npos) << info.text;
  EXPECT_NE(info.text.find("Title:           基金账户确认书\n"), std::string::npos) << info.text;

  QFile file(QString::fromStdString(json.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray pages = QJsonDocument::fromJson(file.readAll()).object()["pages"].toArray();
  ASSERT_EQ(pages.size(), 1);
  const QJsonObject page = pages[0].toObject();
  const struct {
    const char* name;
    const char* text;
  } captions[] = {{"LabCustName", "李秀英"},       {"LabFundAcco", "660100874412"},
                  {"LabId", "110108196907******"}, {"LabOpenDate", "2008-03-12"},
                  {"LabAgency", "青松证券"},       {"LabDate", "起止日期：2008-03-12至2008-03-18"},
                  {"labPageCount", "1"},           {"QRSysData1", "1"}};
  for (const auto& c : captions) EXPECT_EQ(itemNamed(page, c.name)["text"].toString().toStdString(), c.text) << c.name;
  int rows = 0;
  for (const QJsonValue& band : page["bands"].toArray()) rows += band["name"].toString() == "QRBand7";
  EXPECT_EQ(rows, 4);

  // On paper the number shows only masked, though the file carries it twice.
  const Output text = run("pdftotext -layout " + quoted(pdf) + " -");
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.text.find("110108196907******"), std::string::npos);
  EXPECT_EQ(text.text.find("233320"), std::string::npos);
  EXPECT_NE(text.text.find("基金账户确认书"), std::string::npos);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
