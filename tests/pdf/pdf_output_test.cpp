// The page-by-page PDF output: numbers, font subsets, faces and pictures in the
// file, and the streamed passes against the passes that keep their pages.
#include <gtest/gtest.h>
#include <hb.h>

#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/test_tools.h"
#include "data/failure.h"
#include "data/record_table.h"
#include "engine/layout.h"
#include "engine/passes.h"
#include "engine/picture.h"
#include "pdf/font_file.h"
#include "pdf/font_subset.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_passes.h"
#include "text/codec.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::pdf {

using namespace engine;
namespace {

using test::jpegOf;
using test::runTool;

TEST(PdfNumbers, AtMostFourDecimalsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"},
               {17, "17"},
               {-1, "-1"},
               {12.5, "12.5"},
               {-0.5, "-0.5"},
               {0.1, "0.1"},
               {327.4015748, "327.4016"},
               {841.88976, "841.8898"},
               {0.00004, "0"},
               {-0.00004, "0"},
               {99.99995, "100"},
               {1e9, "1000000000"}};
  for (const auto& c : cases) {
    std::string out = "x";
    syntax::appendNumber(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text) << c.value;
  }
}

// Outlines of a glyph in two faces compared by their points.
void expectSameOutline(const QRawFont& a, quint32 ga, const QRawFont& b, quint32 gb, const QString& what) {
  const QPainterPath pa = a.pathForGlyph(ga), pb = b.pathForGlyph(gb);
  ASSERT_EQ(pa.elementCount(), pb.elementCount()) << what.toStdString();
  EXPECT_GT(pa.elementCount(), 0) << what.toStdString();
  for (int i = 0; i < pa.elementCount(); ++i) {
    EXPECT_NEAR(pa.elementAt(i).x, pb.elementAt(i).x, 0.1) << what.toStdString() << " " << i;
    EXPECT_NEAR(pa.elementAt(i).y, pb.elementAt(i).y, 0.1) << what.toStdString() << " " << i;
  }
}

// The subset's number of each glyph, from its CID-to-glyph map.
quint32 numberIn(const FontSubset& subset, std::uint32_t glyph) {
  const auto byte = [&subset](std::size_t at) { return static_cast<unsigned char>(subset.cidToGidMap.at(at)); };
  return static_cast<quint32>(byte(std::size_t{2} * glyph) << 8 | byte(std::size_t{2} * glyph + 1));
}

int glyphCountOf(const std::string& file) {
  hb_blob_t* blob =
      hb_blob_create(file.data(), static_cast<unsigned>(file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  const int count = static_cast<int>(hb_face_get_glyph_count(face));
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return count;
}

// The subset of glyphs `used` of `face` holds them with their outlines and
// advances, and (composite glyphs being made of others, here accented
// letters) few more; the map leads from each glyph's own number to its number
// in the subset.
FontSubset expectSubsetOf(const QRawFont& face, const FontFile& file, const QList<quint32>& used) {
  std::vector<std::uint32_t> glyphs(used.begin(), used.end());
  std::sort(glyphs.begin(), glyphs.end());
  const FontSubset subset = fontSubset(file, glyphs);
  const int count = glyphCountOf(subset.file);
  EXPECT_GT(count, used.size() + 1) << "the parts of the accented letters and .notdef come along";
  EXPECT_LE(count, 3 * used.size() + 1) << "and no other glyph";

  const QRawFont cut(QByteArray::fromStdString(subset.file), face.pixelSize(), QFont::PreferNoHinting);
  EXPECT_TRUE(cut.isValid());
  for (const quint32 glyph : used) {
    const QString what = QStringLiteral("glyph %1").arg(glyph);
    const quint32 number = numberIn(subset, glyph);
    EXPECT_GT(number, 0u) << what.toStdString();
    expectSameOutline(face, glyph, cut, number, what);
    const double own = face.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
    EXPECT_NEAR(file.advance(glyph) * face.pixelSize() / 1000, own, 0.02) << what.toStdString();
    EXPECT_NEAR(cut.advancesForGlyphIndexes(QList<quint32>{number}).value(0).x(), own, 0.02) << what.toStdString();
  }
  return subset;
}

// A face is read from its own font file, the Song face from a collection of four.
TEST(PdfFontSubset, KeepsOutlinesAndAdvancesOfTheGlyphsUsed) {
  const struct {
    const char* family;
    QString text;
    const char* file;
  } faces[] = {{"宋体", QStringLiteral("Aé基Åñ"), "/uming.ttc"},
               {"Times New Roman", QStringLiteral("AéwÅñ"), "/LiberationSerif-Regular.ttf"}};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.family);
    const QRawFont face = QRawFont::fromFont(text::qfont({f.family, 40, false}));
    ASSERT_TRUE(face.isValid());
    const FontFile file(face);
    EXPECT_TRUE(QString::fromStdString(file.path()).endsWith(f.file)) << file.path();
    expectSubsetOf(face, file, face.glyphIndexesForString(f.text));
  }
}

// A face no font file holds (here one made in memory from a subset) is read
// from the tables Qt reads of it.
TEST(PdfFontSubset, FaceWithoutAFileIsReadFromQtsTables) {
  const QRawFont face = QRawFont::fromFont(text::qfont({"Times New Roman", 40, false}));
  const FontFile file(face);
  const QList<quint32> used = face.glyphIndexesForString(QStringLiteral("AéwÅñ"));
  const FontSubset subset = expectSubsetOf(face, file, used);
  const QRawFont inMemory(QByteArray::fromStdString(subset.file), 40, QFont::PreferNoHinting);
  ASSERT_TRUE(inMemory.isValid());

  const FontFile copied(inMemory);
  EXPECT_EQ(copied.path(), "");
  EXPECT_NEAR(copied.ascent(), file.ascent(), 0.01);
  EXPECT_NEAR(copied.descent(), file.descent(), 0.01);
  expectSubsetOf(inMemory, copied, {numberIn(subset, used[1]), numberIn(subset, used[3])});  // é, Å
}

Item text(double x, double y, const std::string& utf8, const Font& font) {
  Item item;
  item.kind = ElementKind::Label;
  item.font = font;
  item.x = x, item.y = y, item.w = 600, item.h = font.px + 2;
  item.text = text::toGb(std::string_view(utf8));
  item.lines.push_back({x, y + text::ascent(font), item.text, font});
  return item;
}

class PdfFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  std::string path(const QString& name) const { return folder_.filePath(name).toStdString(); }
  QTemporaryDir folder_;
};

// Chinese in a Latin face comes from the Song face, as Qt draws it; a face
// without a bold cut is drawn bold once, filled and stroked: its text is there once.
TEST_F(PdfFileTest, EachCharacterInTheFaceQtDrawsItWithAndTextOnce) {
  const std::string file = path("faces.pdf");
  Page page;
  page.items = {text(50, 100, "Fund 基金 Total", {"Times New Roman", 16, false}),
                text(50, 200, "粗体标题", {"宋体", 24, true})};
  PdfFile pdf(file, "faces");
  pdf.addPage(page);
  pdf.finish();
  test::expectSoundPdf(file);
  const QString fonts = runTool("pdffonts", {QString::fromStdString(file)});
  EXPECT_TRUE(fonts.contains(QRegularExpression("LiberationSerif\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")))
      << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QRegularExpression("UMingCN\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")))
      << fonts.toStdString();
  const QString words = runTool("pdftotext", {QString::fromStdString(file), "-"});
  EXPECT_EQ(words.count(QStringLiteral("Fund 基金 Total")), 1) << words.toStdString();
  EXPECT_EQ(words.count(QStringLiteral("粗体标题")), 1) << words.toStdString();
}

// A text at a half-pixel size is written at that size in the same embedded
// face, and its text is extracted as written.
TEST_F(PdfFileTest, HalfPixelSizesAreWrittenAtTheirSize) {
  const std::string file = path("sizes.pdf");
  Page page;
  for (const double px : {11.0, 10.5, 10.0, 7.0})
    page.items.push_back(
        text(100, 100 + 10 * static_cast<double>(page.items.size()) * px, "基金账户确认", {"新宋体", px, false}));
  PdfFile pdf(file, "sizes");
  pdf.addPage(page);
  pdf.finish();
  const QString fonts = runTool("pdffonts", {QString::fromStdString(file)});
  EXPECT_EQ(fonts.count(QStringLiteral("UMingCN")), 1) << fonts.toStdString();
  const QString boxes = runTool("pdftotext", {"-bbox", QString::fromStdString(file), "-"});
  const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">基金账户确认</word>)re");
  std::vector<double> widths;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    widths.push_back((m.captured(3).toDouble() - m.captured(1).toDouble()) * 96 / 72);
  }
  const std::vector<double> expected{66, 63, 60, 42};  // six hanzi of 11, 10.5, 10 and 7 px
  ASSERT_EQ(widths.size(), expected.size()) << boxes.toStdString();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 0.05) << i;
}

// A colour JPEG goes into the file as it is; a CMYK one as its decoded colours.
TEST_F(PdfFileTest, ColourJpegPicturesAreEmbeddedUnchanged) {
  QImage colour(40, 20, QImage::Format_RGB32);
  colour.fill(qRgb(200, 30, 30));
  const std::string jpeg = jpegOf(colour, 90);
  QProcess convert;
  convert.start("convert", {"-size", "20x10", "xc:rgb(255,0,0)", "-colorspace", "CMYK", "jpg:-"});
  ASSERT_TRUE(convert.waitForFinished(30000));
  const std::string cmyk = convert.readAllStandardOutput().toStdString();
  ASSERT_FALSE(cmyk.empty());

  const auto plain = Picture::fromJpeg(jpeg);
  const auto inverted = Picture::fromJpeg(cmyk);
  EXPECT_EQ(plain->jpeg(), jpeg);
  EXPECT_TRUE(inverted->jpeg().empty());

  Page page;
  for (const auto& picture : {plain, inverted}) {
    Item item;
    item.kind = ElementKind::Picture;
    item.x = item.pictureX = 100, item.y = item.pictureY = 100 + 50 * static_cast<double>(page.items.size());
    item.w = 60, item.h = 30;
    item.picture = picture;
    page.items.push_back(item);
  }
  const std::string file = path("pictures.pdf");
  PdfFile pdf(file, "pictures");
  pdf.addPage(page);
  pdf.addPage(page);  // the same pictures again: stored once
  pdf.finish();
  test::expectSoundPdf(file);
  QFile written(QString::fromStdString(file));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_EQ(bytes.count(QByteArray::fromStdString(jpeg)), 1);
  const QString list = runTool("pdfimages", {"-list", QString::fromStdString(file)});
  EXPECT_TRUE(list.contains(QRegularExpression("\\n\\s+1\\s+0 image\\s+40\\s+20\\s+rgb\\s+3\\s+8\\s+jpeg")))
      << list.toStdString();
  EXPECT_TRUE(list.contains(QRegularExpression("\\n\\s+1\\s+1 image\\s+20\\s+10\\s+rgb\\s+3\\s+8\\s+image")))
      << list.toStdString();
  EXPECT_EQ(list.count(QRegularExpression("\\n\\s+[12]\\s+\\d+ image")), 4) << list.toStdString();
}

// 35 rows of 100 px under a 40-px page header and above a 60-px footer with
// the page number: four pages.
class RowsReport : public Report {
 public:
  RowsReport() : Report("rows") {
    Band& header = addBand("PH", BandKind::PageHeader, 40);
    Element& head = header.add("Head", ElementKind::Label);
    head.left = 100, head.top = 10, head.width = 200, head.height = 13, head.font = {"宋体", 12, false};
    head.setCaption("HEADING");
    rows = &addBand("R", BandKind::SubDetail, 100);
    Element& frame = rows->add("Frame", ElementKind::Box);
    frame.left = 20, frame.top = -1, frame.width = 700, frame.height = 101, frame.fill = kWhite;
    Element& cell = rows->add("Cell", ElementKind::DataText);
    cell.left = 200, cell.top = 40, cell.width = 300, cell.height = 13, cell.font = {"新宋体", 11, false};
    cell.column = "c_col1";
    cell.onPrint = [this](const Element& sender, const std::string& value) {
      ++hookCalls;
      return asDesigned(sender, value);
    };
    Band& footer = addBand("PF", BandKind::PageFooter, 60);
    Element& number = footer.add("Number", ElementKind::PageNumber);
    number.left = 345, number.top = 20, number.width = 30, number.height = 13, number.font = {"宋体", 12, false};
  }
  void beforePrint() override {
    ++beforeCalls;
    table = std::make_unique<data::RecordTable>("mdtRows");
    for (int i = 1; i <= 35; ++i) {
      table->appendRow();
      table->setField(1, text::toGb(std::string_view("行ROW" + std::to_string(i))));
    }
    rows->table = table.get();
    rows->element("Cell")->table = table.get();
  }
  void afterPrint() override { ++afterCalls; }

  Band* rows = nullptr;
  std::unique_ptr<data::RecordTable> table;
  int beforeCalls = 0, afterCalls = 0, hookCalls = 0;
};

TEST(StreamedPasses, PageByPageGivesThePagesTheWholeLayoutGives) {
  RowsReport report;
  report.beforePrint();
  const PageStore whole = layoutReport(report);
  PageStore streamed;
  streamed.title = whole.title;
  layoutReport(report, [&streamed](Page& page) { streamed.pages.push_back(page); });
  ASSERT_EQ(whole.pages.size(), 4u);
  EXPECT_EQ(streamed.toJson(), whole.toJson());
}

TEST(StreamedPasses, CountAndPdfRaiseTheEventsAndHooksOfTheFullPasses) {
  RowsReport kept, streamed;
  const PageStore prepared = preparePass(kept);
  EXPECT_EQ(preparePassCount(streamed), static_cast<int>(prepared.pages.size()));
  EXPECT_EQ(streamed.beforeCalls, kept.beforeCalls);
  EXPECT_EQ(streamed.hookCalls, kept.hookCalls);
  EXPECT_EQ(streamed.afterCalls, 0);

  QTemporaryDir folder;
  const std::string whole = folder.filePath("whole.pdf").toStdString();
  const std::string paged = folder.filePath("paged.pdf").toStdString();
  pdfPass(kept, whole);
  EXPECT_EQ(pdfPassStreamed(streamed, paged), 4);
  test::expectSoundPdf(whole);
  test::expectSoundPdf(paged);
  EXPECT_EQ(streamed.afterCalls, 1);
  EXPECT_EQ(streamed.hookCalls, kept.hookCalls);
  // The same words at the same places on the same pages.
  const QString a = runTool("pdftotext", {"-bbox", QString::fromStdString(whole), "-"});
  const QString b = runTool("pdftotext", {"-bbox", QString::fromStdString(paged), "-"});
  EXPECT_TRUE(a.contains(QStringLiteral("行ROW35")));
  EXPECT_EQ(a.mid(a.indexOf("<body>")), b.mid(b.indexOf("<body>")));
}

TEST(StreamedPasses, UnwritablePdfFailsAndLeavesNothing) {
  RowsReport report;
  QTemporaryDir folder;
  const std::string file = folder.filePath("missing/out.pdf").toStdString();
  EXPECT_THROW(pdfPassStreamed(report, file), data::Failure);
  EXPECT_EQ(report.afterCalls, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

}  // namespace
}  // namespace bp::pdf
