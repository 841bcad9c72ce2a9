// PDF output checked with the poppler tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/test_tools.h"
#include "data/failure.h"
#include "paint/painter.h"
#include "pdf/pdf_passes.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::pdf {

using namespace engine;
namespace {

using test::runTool;

Item textItem(double x, double y, const std::string& utf8, double px = 12) {
  Item item;
  item.kind = ElementKind::Label;
  item.font = {"宋体", px, false};
  item.x = x, item.y = y, item.w = 700, item.h = px + 1;
  item.text = text::toGb(std::string_view(utf8));
  item.lines.push_back({x, y + text::ascent(item.font), item.text, item.font});
  return item;
}

class PainterPdf : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  std::string path(const QString& name) const { return folder_.filePath(name).toStdString(); }

  static PageStore twoPages() {
    PageStore store;
    store.title = "开放式基金 对账单";
    Page first;
    // 13 px: half-width characters are 6.5 px, the last word starts at 50 + 83 * 6.5.
    first.items = {textItem(96, 192, "基金账户确认书"), textItem(400, 600, "Total 123.45"),
                   textItem(50, 700, "abc" + std::string(80, ' ') + "END", 13)};
    Page second;
    second.number = 2;
    second.items = {textItem(200, 1000, "第2页")};
    store.pages = {first, second};
    return store;
  }

  QTemporaryDir folder_;
};

TEST_F(PainterPdf, A4PagesWithTitleAndEmbeddedSongFont) {
  const std::string file = path("out.pdf");
  writePdf(twoPages(), file);
  test::expectSoundPdf(file);
  const QString info = runTool("pdfinfo", {QString::fromStdString(file)});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595.276 x 841.89 pts \\(A4\\)"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+开放式基金 对账单\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+BillPrintZENLOR\\n"))) << info.toStdString();
  const QString fonts = runTool("pdffonts", {QString::fromStdString(file)});
  EXPECT_TRUE(fonts.contains(QRegularExpression("UMingCN\\s+CID TrueType\\s+Identity-H\\s+yes\\s+\\S+\\s+yes")))
      << fonts.toStdString();
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
}

TEST_F(PainterPdf, TextIsExtractableAtItsPositionInPoints) {
  const std::string file = path("text.pdf");
  writePdf(twoPages(), file);
  const QString html = runTool("pdftotext", {"-bbox", QString::fromStdString(file), "-"});
  struct Case {
    const char* word;
    double xPx, topPx;
  } const cases[] = {
      {"基金账户确认书", 96, 192}, {"Total", 400, 600}, {"123.45", 436, 600}, {"END", 589.5, 700}, {"第2页", 200, 1000}};
  for (const Case& c : cases) {
    const QRegularExpression word(
        QString(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">%1</word>)re")
            .arg(QRegularExpression::escape(QString::fromUtf8(c.word))));
    const QRegularExpressionMatch match = word.match(html);
    ASSERT_TRUE(match.hasMatch()) << c.word << "\n" << html.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), c.xPx * 0.75, 0.5) << c.word;
    // The glyph box spans the line: from about its top to below its baseline.
    EXPECT_NEAR(match.captured(2).toDouble(), c.topPx * 0.75, 1.5) << c.word;
    EXPECT_NEAR(match.captured(3).toDouble(), (c.topPx + 12) * 0.75, 2) << c.word;
  }
}

TEST_F(PainterPdf, ReplacesAnExistingFileWhole) {
  const std::string file = path("again.pdf");
  {
    QFile old(QString::fromStdString(file));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(200000, 'x'));
  }
  writePdf(twoPages(), file);
  QFile written(QString::fromStdString(file));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(5) == "%PDF-");
  EXPECT_FALSE(written.readAll().contains("xxxxxxxxxx"));
}

TEST_F(PainterPdf, UnwritablePlaceThrowsAndLeavesNoFile) {
  {
    QFile plain(folder_.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  // A missing folder, a folder that is a file, the folder itself: the
  // message ends with the system's reason.
  const std::pair<std::string, const char*> cases[] = {{path("missing/out.pdf"), "No such file or directory"},
                                                       {path("plain/out.pdf"), "Not a directory"},
                                                       {path(""), "Is a directory"}};
  for (const auto& [file, reason] : cases) {
    try {
      writePdf(twoPages(), file);
      ADD_FAILURE() << "no failure for " << file;
    } catch (const data::Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), "Cannot write PDF file " + file + ": " + reason);
    }
  }
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"plain"});
}

}  // namespace
}  // namespace bp::pdf
