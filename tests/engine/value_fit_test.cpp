// Values from the data file are never cut: a value that does not fit its box
// grows to the inside of its table cell and is set in the largest half-pixel
// size down to 7 px at which it fits, else at 7 px ending in "…". Everything
// that fits, and every fixed caption, is laid out as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/record_table.h"
#include "engine/layout.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::engine {
namespace {

const Font kCellFont{"新宋体", 11, false};

std::string gb(std::string_view utf8) { return text::toGb(utf8); }

// n hanzi, all different within 25.
std::string hanzi(int n) {
  const std::string all = gb("基金账户确认书开放式对账单证券投资混合型债券指数增强货币市场");
  std::string out;
  for (int i = 0; i < n; ++i) out += all.substr(static_cast<std::size_t>(2 * (i % 25)), 2);
  return out;
}

// What a value looks like laid out, in band coordinates.
struct Laid {
  double x, y, w, h, px;
  std::vector<std::string> lines;
  double firstX, firstBaseline;
};

// A title band with a table cell: the box (10, 0, 80 x 31), inside (11, 1, 78 x 29).
Band& titleWithCell(Report& report) {
  Band& band = report.addBand("T", BandKind::Title, 60);
  Element& box = band.add("Cell", ElementKind::Box);
  box.left = 10, box.top = 0, box.width = 80, box.height = 31, box.fill = kWhite;
  return band;
}

Element& label(Band& band, const char* name, double left, double top, double w, double h, const std::string& caption,
               bool value = true) {
  Element& e = band.add(name, ElementKind::Label);
  e.left = left, e.top = top, e.width = w, e.height = h;
  e.font = kCellFont;
  e.align = Align::Center;
  e.fill = kWhite;
  e.holdsValue = value;
  e.setCaption(caption);
  return e;
}

Laid laidOut(const PageStore& store, const std::string& name) {
  const Page& page = store.pages.at(0);
  double bandY = 0;
  for (const PlacedBand& b : page.bands) bandY = b.name == "T" ? b.y : bandY;
  for (const Item& item : page.items) {
    if (item.name != name) continue;
    Laid laid{item.x, item.y - bandY, item.w, item.h, item.font.px, {}, 0, 0};
    for (const TextLine& line : item.lines) {
      laid.lines.push_back(line.text);
      EXPECT_EQ(line.font.px, item.font.px) << name;
    }
    if (!item.lines.empty()) laid.firstX = item.lines[0].x, laid.firstBaseline = item.lines[0].baseline - bandY;
    return laid;
  }
  ADD_FAILURE() << "no item " << name;
  return {};
}

TEST(ValueFit, LabelValuesInACell) {
  struct Case {
    const char* what;
    std::string text;
    bool value;      // marked as a value from the data file
    bool shareCell;  // another element stands in the cell
    double x, y, w, h, px;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits: as always", hanzi(2), true, false, 12, 8, 74, 12, 11, {hanzi(2)}},
      {"one line wider than the box: the cell's width, same size", hanzi(7), true, false, 11, 1, 78, 29, 11, {hanzi(7)}},
      {"two lines in the cell's height, same size",
       hanzi(8),
       true,
       false,
       11,
       1,
       78,
       29,
       11,
       {hanzi(7), hanzi(8).substr(14)}},
      {"three lines at 9.5 px",
       hanzi(20),
       true,
       false,
       11,
       1,
       78,
       29,
       9.5,
       {hanzi(8), hanzi(16).substr(16), hanzi(20).substr(32)}},
      {"too long at 7 px: what fits, ending in an ellipsis",
       hanzi(60),
       true,
       false,
       11,
       1,
       78,
       29,
       7,
       {hanzi(11), hanzi(22).substr(22), hanzi(33).substr(44), hanzi(43).substr(66) + gb("…")}},
      {"a fixed caption is cut as always", hanzi(8), false, false, 12, 8, 74, 12, 11, {hanzi(6)}},
      {"sharing its cell, it keeps its box", hanzi(8), true, true, 12, 8, 74, 12, 9, {hanzi(8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Report report("fit");
    Band& band = titleWithCell(report);
    label(band, "V", 12, 8, 74, 12, c.text, c.value);
    if (c.shareCell) label(band, "Other", 60, 20, 20, 9, "x", false);

    const Laid v = laidOut(layoutReport(report), "V");
    EXPECT_DOUBLE_EQ(v.x, c.x);
    EXPECT_DOUBLE_EQ(v.y, c.y);
    EXPECT_DOUBLE_EQ(v.w, c.w);
    EXPECT_DOUBLE_EQ(v.h, c.h);
    EXPECT_EQ(v.px, c.px);
    EXPECT_EQ(v.lines, c.lines);
    // Every line within the box, the block within its height.
    const Font font{kCellFont.family, c.px, false};
    for (const std::string& line : v.lines) EXPECT_LE(text::textWidth(font, line), v.w + 1e-9);
    EXPECT_LE(static_cast<double>(v.lines.size()) * c.px, v.h + 1e-9);
  }
}

TEST(ValueFit, LinesStayWhereTheirOwnBoxPutsThemWhenTheyFitIt) {
  Report report("fit");
  Element& value = label(titleWithCell(report), "OneLine", 12, 8, 74, 12, hanzi(6));  // 66 px: as always
  const Laid one = laidOut(layoutReport(report), "OneLine");
  EXPECT_DOUBLE_EQ(one.firstX, 12 + (74 - 66) / 2.0);
  EXPECT_DOUBLE_EQ(one.firstBaseline, 8 + text::ascent(kCellFont));

  // Wider than its box: centred in the cell's width, still on its own line.
  value.setCaption(hanzi(7));
  const Laid wide = laidOut(layoutReport(report), "OneLine");
  EXPECT_DOUBLE_EQ(wide.firstX, 11 + (78 - 77) / 2.0);
  EXPECT_DOUBLE_EQ(wide.firstBaseline, 8 + text::ascent(kCellFont));

  // Taller than its box: the block centred in the cell's height.
  value.setCaption(hanzi(8));
  const Laid tall = laidOut(layoutReport(report), "OneLine");
  EXPECT_DOUBLE_EQ(tall.firstBaseline, 1 + (29 - 22) / 2.0 + text::ascent(kCellFont));
}

TEST(ValueFit, WithoutACellTheValueShrinksInItsOwnBox) {
  Report fresh("fit");
  Band& title = fresh.addBand("T", BandKind::Title, 60);
  Element& e = title.add("V", ElementKind::Label);
  e.left = 12, e.top = 8, e.width = 74, e.height = 12, e.font = kCellFont, e.holdsValue = true;
  e.setCaption(hanzi(8));  // 88 px: one line of 72 px at 9 px
  const Laid v = laidOut(layoutReport(fresh), "V");
  EXPECT_DOUBLE_EQ(v.x, 12);
  EXPECT_DOUBLE_EQ(v.w, 74);
  EXPECT_DOUBLE_EQ(v.h, 12);
  EXPECT_EQ(v.px, 9);
  EXPECT_EQ(v.lines, std::vector<std::string>{hanzi(8)});
}

TEST(ValueFit, AutoSizeValueRunningOutOfItsCellTakesTheCell) {
  Report report("fit");
  Element& fits = label(titleWithCell(report), "Short", 12, 8, 0, 12, "");
  fits.align = Align::Left;
  fits.autoSize = true;
  fits.setCaption(hanzi(2));
  const Laid shortOne = laidOut(layoutReport(report), "Short");
  EXPECT_DOUBLE_EQ(shortOne.x, 12);
  EXPECT_DOUBLE_EQ(shortOne.w, 23);  // as wide as its caption
  EXPECT_EQ(shortOne.px, 11);

  fits.setCaption(hanzi(10));  // 110 px from 12: past the cell's inside at 89
  const Laid longOne = laidOut(layoutReport(report), "Short");
  EXPECT_DOUBLE_EQ(longOne.x, 11);
  EXPECT_DOUBLE_EQ(longOne.w, 78);
  EXPECT_EQ(longOne.px, 11);
  EXPECT_EQ(longOne.lines, (std::vector<std::string>{hanzi(7), hanzi(10).substr(14)}));
  EXPECT_DOUBLE_EQ(longOne.firstX, 12);  // the lines fit from its own left edge
}

TEST(ValueFit, DataTextsAreValuesRowByRow) {
  data::RecordTable table("mdtTest");
  for (const std::string& v : {hanzi(2), hanzi(8), hanzi(3)}) {
    table.appendRow();
    table.setField("c_col1", v);
  }
  Report rows("rows");
  Band& row = rows.addBand("R", BandKind::SubDetail, 30);
  row.table = &table;
  Element& box = row.add("Cell", ElementKind::Box);
  box.left = 10, box.top = -1, box.width = 80, box.height = 31;
  Element& data = row.add("D", ElementKind::DataText);
  data.left = 12, data.top = 7, data.width = 74, data.height = 12, data.font = kCellFont, data.align = Align::Center;
  data.table = &table;
  data.column = "c_col1";
  const PageStore store = layoutReport(rows);
  std::vector<std::pair<double, double>> boxes;  // width and size of each row's text
  for (const Item& item : store.pages.at(0).items)
    if (item.name == "D") boxes.emplace_back(item.w, item.font.px);
  EXPECT_EQ(boxes, (std::vector<std::pair<double, double>>{{74, 11}, {78, 11}, {74, 11}}));
}

TEST(ValueFit, RichTextValueShrinksAsAWhole) {
  Report fresh("fit");
  Band& title = fresh.addBand("T", BandKind::Title, 60);
  Element& rich = title.add("Rich", ElementKind::RichText);
  rich.left = 10, rich.top = 2, rich.width = 60, rich.height = 24, rich.font = {"宋体", 12, false};
  rich.setRichText(gb("一二三四五六七") + "\r\nAB\r\nCD");  // four lines at 12 px, two fit
  rich.holdsValue = true;
  const Laid v = laidOut(layoutReport(fresh), "Rich");
  EXPECT_EQ(v.px, 8);  // seven hanzi of 8 px on one line: three lines of 8 px
  EXPECT_EQ(v.lines, (std::vector<std::string>{gb("一二三四五六七"), "AB", "CD"}));

  rich.holdsValue = false;  // a fixed text keeps what fits
  const Laid fixed = laidOut(layoutReport(fresh), "Rich");
  EXPECT_EQ(fixed.px, 12);
  EXPECT_EQ(fixed.lines, (std::vector<std::string>{gb("一二三四五"), gb("六七")}));
}

}  // namespace
}  // namespace bp::engine
