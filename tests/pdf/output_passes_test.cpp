// The passes over a small multi-page report of our own: events, failures,
// printer and PDF output checked with poppler's tools, a rendered page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <regex>

#include "common/test_tools.h"
#include "data/failure.h"
#include "data/record_table.h"
#include "engine/passes.h"
#include "paint/painter.h"
#include "paint/print_pass.h"
#include "pdf/pdf_passes.h"
#include "text/codec.h"

namespace bp::pdf {

using namespace engine;
namespace {

// Page header with a label, a title, a table of 100-px rows, a page footer
// with "Page <n>": 20 rows make three pages (9, 10, 1).
class SampleReport : public Report {
 public:
  SampleReport() : Report("样本报表") {
    Band& header = addBand("PH", BandKind::PageHeader, 40);
    text(header, "Head", ElementKind::Label, 100, 10, 200, 13).setCaption("HEADING");
    Band& title = addBand("T", BandKind::Title, 100);
    Element& box = title.add("Frame", ElementKind::Box);
    box.left = 50, box.top = 20, box.width = 300, box.height = 40, box.fill = kScrollBar;
    caption = &text(title, "Caption", ElementKind::Label, 60, 30, 280, 13);
    row = &addBand("R", BandKind::SubDetail, 100);
    Element& cell = text(*row, "Cell", ElementKind::DataText, 200, 40, 300, 13);
    cell.column = "c_col1";
    cell.onPrint = [this](const Element& sender, const std::string& value) {
      ++hookCalls;
      return asDesigned(sender, value);
    };
    Band& footer = addBand("PF", BandKind::PageFooter, 60);
    text(footer, "Word", ElementKind::Label, 300, 20, 40, 13).setCaption("Page");
    text(footer, "Number", ElementKind::PageNumber, 345, 20, 30, 13);
  }

  void beforePrint() override {
    ++beforeCalls;
    // Thrown after the call is counted but before the table exists, so a failed run can still be
    // seen in beforeCalls.
    if (failure) throw data::Failure(failure);
    // A new table on each run, so a second pass over the same report prints 20 rows again and not
    // 40.
    table = std::make_unique<data::RecordTable>("mdtRows");
    for (int i = 1; i <= 20; ++i) {
      table->appendRow();
      table->setField("c_col1", "ROW" + std::to_string(i));
    }
    // Band and cell hold plain pointers to the table. Both must be set again here, because
    // replacing the table destroyed the one they pointed to.
    row->table = table.get();
    row->element("Cell")->table = table.get();
    // The run number in the caption shows which call of beforePrint a page was made from. Captions
    // are GB bytes while this source is UTF-8, hence the conversion.
    caption->setCaption(text::toGb(std::string_view("第" + std::to_string(beforeCalls) + "次")));
  }
  void afterPrint() override { ++afterCalls; }

  // Null lets beforePrint succeed; otherwise it is the message of the failure thrown.
  const char* failure = nullptr;
  int beforeCalls = 0, afterCalls = 0, hookCalls = 0;

 private:
  Element& text(Band& band, const char* name, ElementKind kind, double x, double y, double w, double h) {
    Element& e = band.add(name, kind);
    e.left = x, e.top = y, e.width = w, e.height = h;
    e.font = {"宋体", 12, false};
    e.fill = kWhite;
    return e;
  }

  // Owns the rows. It has to outlive the layout, which reads them through the band's and the
  // cell's pointers.
  std::unique_ptr<data::RecordTable> table;
  Element* caption;
  Band* row;
};

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// The exit status is not reported, so callers judge by the text.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct Word {
  int page;
  double xMin, yMin, xMax, yMax;
};

// Words of a PDF with their boxes in points, by text (first occurrence per page).
std::multimap<std::string, Word> words(const std::string& pdf) {
  const QString html = QString::fromStdString(run("pdftotext -bbox '" + pdf + "' -"));
  std::multimap<std::string, Word> out;
  int page = 0;
  static const QRegularExpression token(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = token.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    out.emplace(m.captured(5).toStdString(), Word{page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                                                  m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return out;
}

class PassesTest : public ::testing::Test {
 protected:
  std::string path(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }
  QTemporaryDir dir;
  SampleReport report;
};

TEST_F(PassesTest, BeforePrintFirstAfterPrintOnlyForPrintedOutput) {
  struct Case {
    const char* name;
    // One signature for all four passes; prepare and preview ignore the file name.
    std::function<PageStore(Report&, const std::string&)> pass;
    int afterCalls;
  };
  const Case cases[] = {
      {"prepare", [](Report& r, const std::string&) { return preparePass(r); }, 0},
      {"preview", [](Report& r, const std::string&) { return previewPass(r); }, 0},
      {"pdf", [](Report& r, const std::string& file) { return pdfPass(r, file); }, 1},
      {"print",
       [](Report& r, const std::string& file) {
         QPrinter printer;
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(QString::fromStdString(file));
         return paint::printPass(r, printer);
       },
       1},
  };
  for (const Case& c : cases) {
    // A fresh report for each pass, so the call counts start at zero.
    SampleReport sample;
    // Passes that write nothing get a name too, so that the check below can show that no file
    // appeared.
    const std::string file = path(c.name) + ".pdf";
    const PageStore pages = c.pass(sample, file);
    EXPECT_EQ(sample.beforeCalls, 1) << c.name;
    EXPECT_EQ(sample.afterCalls, c.afterCalls) << c.name;
    // One call for each of the 20 rows: the rows are laid out once per pass, also when output
    // follows.
    EXPECT_EQ(sample.hookCalls, 20) << c.name;
    ASSERT_EQ(pages.pages.size(), 3u) << c.name;
    EXPECT_EQ(pages.title, "样本报表");
    // What before-print set shows in the same pass.
    bool captionSeen = false;
    // The caption holds run number 1 only if beforePrint ran before the page was laid out.
    for (const Item& item : pages.pages[0].items)
      if (item.name == "Caption") captionSeen = item.text == text::toGb(std::string_view("第1次"));
    EXPECT_TRUE(captionSeen) << c.name;
    // The expected afterCalls also tells which passes write a file: the two with a 1.
    EXPECT_EQ(QFile::exists(QString::fromStdString(file)), c.afterCalls == 1) << c.name;
    if (c.afterCalls == 1) test::expectSoundPdf(file);
  }
}

TEST_F(PassesTest, FailureInBeforePrintEndsEveryPassBeforeAnyPage) {
  using Pass = std::function<void(Report&, const std::string&)>;
  const std::pair<const char*, Pass> passes[] = {
      {"prepare", [](Report& r, const std::string&) { preparePass(r); }},
      {"preview", [](Report& r, const std::string&) { previewPass(r); }},
      {"pdf", [](Report& r, const std::string& file) { pdfPass(r, file); }},
      {"print",
       [](Report& r, const std::string& file) {
         QPrinter printer;
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(QString::fromStdString(file));
         paint::printPass(r, printer);
       }},
  };
  for (const auto& [name, pass] : passes) {
    SampleReport sample;
    sample.failure = "Invalid date";
    const std::string file = path(name) + ".pdf";
    // Caught by hand and not with EXPECT_THROW, because the message has to arrive unchanged as
    // well.
    try {
      pass(sample, file);
      ADD_FAILURE() << name << ": no failure";
    } catch (const data::Failure& failure) {
      EXPECT_STREQ(failure.what(), "Invalid date");
    }
    // No hook call means that no row was laid out.
    EXPECT_EQ(sample.hookCalls, 0) << name;
    EXPECT_EQ(sample.afterCalls, 0) << name;
    // Holds for the pdf and print passes too: they may create their file only after beforePrint
    // has succeeded.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << name;
  }
}

TEST_F(PassesTest, PrinterThatCannotStartFailsWithoutAfterPrint) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The directories do not exist, so the printer cannot open its output file.
  printer.setOutputFileName(QString::fromStdString(path("missing/sub/dir.pdf")));
  EXPECT_THROW(paint::printPass(report, printer), data::Failure);
  EXPECT_EQ(report.afterCalls, 0);
}

TEST_F(PassesTest, PdfHasA4PagesWithTextWhereTheLayoutPutIt) {
  const std::string file = path("sample.pdf");
  const PageStore pages = pdfPass(report, file);
  test::expectSoundPdf(file);
  const std::string info = run("pdfinfo '" + file + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +3\n"))) << info;
  // A4 is 595.28 x 841.89 pt; the pattern accepts the height with decimals or rounded up to 842.
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595(\\.[0-9]+)? x 84[12](\\.[0-9]+)? pts \\(A4\\)")))
      << info;
  EXPECT_NE(info.find("样本报表"), std::string::npos) << info;

  const auto found = words(file);
  // One page header, one footer per page; the title's caption on page 1 only.
  EXPECT_EQ(found.count("HEADING"), 3u);
  EXPECT_EQ(found.count("Page"), 3u);
  ASSERT_EQ(found.count("第1次"), 1u);
  EXPECT_EQ(found.find("第1次")->second.page, 1);
  // Words are compared whole, so ROW1 does not also count ROW10 to ROW19.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(found.count("ROW" + std::to_string(i)), 1u) << i;

  // Positions: px * 0.75 = pt; the text's box starts at the label's left and
  // lies on its line (12-px font: the glyphs within the first 12 px).
  for (const Page& page : pages.pages) {
    for (const Item& item : page.items) {
      if (item.kind == ElementKind::Box || item.text.empty()) continue;
      // The item's whole text is looked up as one word, which works because no text in this report
      // contains a space.
      const std::string word = text::toUnicode(item.text).toStdString();
      bool matched = false;
      for (auto [it, end] = found.equal_range(word); it != end; ++it) {
        // Header and footer words occur on each page; only the one on the item's own page is
        // compared.
        if (it->second.page != page.number) continue;
        matched = true;
        EXPECT_NEAR(it->second.xMin, item.lines.at(0).x * 0.75, 0.6) << word;
        EXPECT_GE(it->second.yMin, item.y * 0.75 - 1) << word;
        EXPECT_LE(it->second.yMax, (item.y + 12) * 0.75 + 1) << word;
      }
      // Without this, a text missing from the PDF would pass, as the loop above would simply have
      // nothing to compare.
      EXPECT_TRUE(matched) << word << " on page " << page.number;
    }
  }
  // Rows continue below the page header on page 2: ROW10's row band starts at
  // 40 px (106 tenths), its text 40 px further down.
  const Word row10 = found.find("ROW10")->second;
  EXPECT_EQ(row10.page, 2);
  // 106 tenths of a millimetre are 40.06 px; with the 40 px inside the row that is 80.06 px, or
  // about 60 pt.
  EXPECT_NEAR(row10.yMin, (106 * 96.0 / 254 + 40) * 0.75, 2);
}

TEST_F(PassesTest, PrintPassAnchorsThePageToThePaperEdgeAndReportsProgress) {
  const std::string reference = path("reference.pdf");
  pdfPass(report, reference);

  const std::string printed = path("printed.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(printed));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(20, 15, 10, 10), QPageLayout::Millimeter);
  std::vector<std::pair<int, int>> progress;
  const PageStore pages =
      paint::printPass(report, printer, [&](int done, int total) { progress.emplace_back(done, total); });
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(report.afterCalls, 2);

  const auto expected = words(reference);
  const auto actual = words(printed);
  ASSERT_EQ(actual.size(), expected.size());
  for (const std::string word : {"HEADING", "ROW1", "ROW20", "Page"}) {
    const Word& a = actual.find(word)->second;
    const Word& e = expected.find(word)->second;
    EXPECT_EQ(a.page, e.page) << word;
    EXPECT_NEAR(a.xMin, e.xMin, 0.5) << word;
    EXPECT_NEAR(a.yMin, e.yMin, 0.5) << word;
  }
}

TEST_F(PassesTest, RenderedPageShowsTheLayout) {
  const PageStore pages = previewPass(report);
  const QImage image = paint::renderPage(pages.pages[0], 96);
  ASSERT_EQ(image.size(), QSize(794, 1123));
  // The grey box of the title band: border black, inside grey, outside white.
  const int top = static_cast<int>(pages.pages[0].bands[1].y) + 20;
  // The mask drops the alpha byte, since the colour constants are plain 24-bit values. Column 50
  // is the box's left border; 55 lies inside the box and 45 outside it.
  EXPECT_EQ(image.pixelColor(50, top + 20).rgb() & 0xFFFFFF, kBlack);
  EXPECT_EQ(image.pixelColor(55, top + 5).rgb() & 0xFFFFFF, kScrollBar);
  EXPECT_EQ(image.pixelColor(45, top + 5).rgb() & 0xFFFFFF, kWhite);
  // Set BP_KEEP_RENDER to a file name to save the image for a look; the checks do not depend on
  // it.
  if (const char* keep = std::getenv("BP_KEEP_RENDER")) image.save(keep);
}

}  // namespace
}  // namespace bp::pdf
