// Layout of placed bands into items: order, coordinates, texts of each element
// kind, print hooks, suppressed elements, fill.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "data/record_table.h"
#include "engine/layout.h"
#include "engine/paginator.h"
#include "engine/picture.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::engine {
namespace {

const Font kSong12{"宋体", 12, false};

// Page header PH (20 px), title T (40 px), rows R (30 px) over `table`,
// page footer PF (30 px).
class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() {
    report.addBand("PH", BandKind::PageHeader, 20);
    title = &report.addBand("T", BandKind::Title, 40);
    row = &report.addBand("R", BandKind::SubDetail, 30);
    footer = &report.addBand("PF", BandKind::PageFooter, 30);
    row->table = &table;
  }

  Element& text(Band& band, const char* name, ElementKind kind, double left, double top, double w, double h) {
    Element& e = band.add(name, kind);
    e.left = left, e.top = top, e.width = w, e.height = h;
    e.font = kSong12;
    return e;
  }

  void addRows(std::initializer_list<const char*> values) {
    for (const char* v : values) {
      table.appendRow();
      table.setField("c_col2", v);
    }
  }

  std::vector<const Item*> items(const PageStore& store, const std::string& name) {
    std::vector<const Item*> found;
    for (const Page& page : store.pages)
      for (const Item& item : page.items)
        if (item.name == name) found.push_back(&item);
    return found;
  }

  std::vector<std::string> texts(const PageStore& store, const std::string& name) {
    std::vector<std::string> out;
    for (const Item* item : items(store, name)) out.push_back(item->text);
    return out;
  }

  Report report{"layout"};
  data::RecordTable table{"mdtTest"};
  Band* title;
  Band* row;
  Band* footer;
};

TEST_F(LayoutTest, ItemsFollowDeclarationOrderAtBandPosition) {
  Element& box = text(*title, "Box", ElementKind::Box, 10, -1, 100, 31);
  box.fill = kScrollBar;
  Element& label = text(*title, "Lab", ElementKind::Label, 12, 8, 60, 13);
  label.setCaption("AB");
  label.fill = kWhite;
  Element& line = text(*title, "Line", ElementKind::HorLine, 0, 20, 700, 2);
  line.fill = kWhite;  // lines are never filled
  text(*title, "Bare", ElementKind::Label, 5, 0, 20, 13).setCaption("C");
  addRows({"x"});

  const PageStore store = layoutReport(report);
  ASSERT_EQ(store.pages.size(), 1u);
  const Page& page = store.pages[0];
  std::vector<std::string> order;
  for (const Item& item : page.items) order.push_back(item.band + "." + item.name);
  EXPECT_EQ(order, (std::vector<std::string>{"T.Box", "T.Lab", "T.Line", "T.Bare"}));

  ASSERT_EQ(page.bands.size(), 4u);
  EXPECT_EQ(page.bands[1].name, "T");
  const double titleY = tenthsToPx(53);  // below the 20-px page header
  EXPECT_DOUBLE_EQ(page.bands[1].y, titleY);
  EXPECT_EQ(page.bands[1].h, 40);

  const Item& boxItem = page.items[0];
  EXPECT_EQ(boxItem.kind, ElementKind::Box);
  EXPECT_DOUBLE_EQ(boxItem.x, 10);
  EXPECT_DOUBLE_EQ(boxItem.y, titleY - 1);
  EXPECT_EQ(boxItem.w, 100);
  EXPECT_EQ(boxItem.h, 31);
  EXPECT_EQ(boxItem.fill, kScrollBar);
  EXPECT_EQ(page.items[1].fill, kWhite);
  EXPECT_EQ(page.items[1].text, "AB");
  EXPECT_DOUBLE_EQ(page.items[1].y, titleY + 8);
  EXPECT_FALSE(page.items[2].fill.has_value());
  EXPECT_FALSE(page.items[3].fill.has_value());
}

TEST_F(LayoutTest, DataTextsShowTheirColumnOfTheCurrentRow) {
  struct Case {
    const char* column;
    bool bound;
    std::vector<const char*> rows;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"c_col2", true, {"a", "b", "c"}, {"a", "b", "c"}},
      {"c_col2", true, {}, {""}},              // the blank row of an empty table
      {"c_col3", true, {"a", "b"}, {"", ""}},  // an empty column
      {"c_col41", true, {"a"}, {""}},          // no such column
      {"c_col2", false, {"a"}, {""}},          // no table bound
  };
  for (const Case& c : cases) {
    Report fresh("layout");
    data::RecordTable rows("mdtTest");
    for (const char* v : c.rows) {
      rows.appendRow();
      rows.setField("c_col2", v);
    }
    Band& band = fresh.addBand("R", BandKind::SubDetail, 30);
    band.table = &rows;
    Element& data = band.add("D", ElementKind::DataText);
    data.width = 50, data.height = 13, data.font = kSong12;
    data.column = c.column;
    if (c.bound) data.table = &rows;
    EXPECT_EQ(texts(layoutReport(fresh), "D"), c.expected) << c.column;
  }
}

TEST_F(LayoutTest, DataTextOutsideARowBandPrintsEmpty) {
  addRows({"row value"});
  Element& data = text(*title, "D", ElementKind::DataText, 0, 0, 100, 13);
  data.table = &table;
  data.column = "c_col2";
  EXPECT_EQ(texts(layoutReport(report), "D"), std::vector<std::string>{""});
}

TEST_F(LayoutTest, PageNumberFieldShowsTheCurrentPage) {
  text(*footer, "Num", ElementKind::PageNumber, 300, 5, 37, 13).align = Align::Center;
  row->height = 300;  // about 3 rows a page
  addRows({"1", "2", "3", "4", "5", "6", "7"});
  const PageStore store = layoutReport(report);
  ASSERT_EQ(store.pages.size(), 3u);
  EXPECT_EQ(texts(store, "Num"), (std::vector<std::string>{"1", "2", "3"}));
  for (const Page& page : store.pages)
    for (const Item& item : page.items) EXPECT_EQ(item.text, std::to_string(page.number));
}

TEST_F(LayoutTest, PrintHookReplacesTextAndWidthOnlyForNonEmptyValues) {
  Element& data = text(*row, "D", ElementKind::DataText, 10, 5, 50, 13);
  data.table = &table;
  data.column = "c_col2";
  std::vector<std::string> seen;
  data.onPrint = [&](const Element&, const std::string& value) -> Printed {
    seen.push_back(value);
    if (value == "hide") return {"", 0};
    if (value == "wide") return {"WIDE", 80};
    return {value, 50};
  };
  addRows({"show", "", "hide", "", "wide", "show"});

  const PageStore store = layoutReport(report);
  EXPECT_EQ(seen, (std::vector<std::string>{"show", "hide", "wide", "show"}));
  // Row 3 is empty after "hide" left the width at 0: absent as well.
  std::vector<std::pair<std::string, double>> printed;
  for (const Item* item : items(store, "D")) printed.emplace_back(item->text, item->w);
  EXPECT_EQ(printed, (std::vector<std::pair<std::string, double>>{{"show", 50}, {"", 50}, {"WIDE", 80}, {"show", 50}}));
}

// A hook that spreads a value's lines: the box is the stretch of the band it
// names, the lines share its height evenly, each centred in its share. An empty
// value after it (no hook runs) and a row the hook leaves unspread are back in
// the element's own box.
TEST_F(LayoutTest, PrintHookSpreadsLinesOverAStretchOfTheBand) {
  Element& data = text(*row, "D", ElementKind::DataText, 10, 5, 50, 13);
  data.table = &table;
  data.column = "c_col2";
  data.onPrint = [](const Element& sender, const std::string& value) {
    if (value != "spread") return asDesigned(sender, value);
    return Printed{"AAA\r\nBBB\r\nCC", sender.width, 8, Spread{1, 28}};
  };
  addRows({"spread", "", "plain"});

  const PageStore store = layoutReport(report);
  const std::vector<const Item*> printed = items(store, "D");
  ASSERT_EQ(printed.size(), 3u);
  double rowY[3] = {};
  for (std::size_t i = 0, n = 0; i < store.pages[0].bands.size(); ++i)
    if (store.pages[0].bands[i].name == "R") rowY[n++] = store.pages[0].bands[i].y;

  const Item& spread = *printed[0];
  EXPECT_DOUBLE_EQ(spread.y, rowY[0] + 1);
  EXPECT_DOUBLE_EQ(spread.h, 28);
  EXPECT_DOUBLE_EQ(spread.w, 50);
  const Font small{kSong12.family, 8, false};
  const std::vector<std::string> expected{"AAA", "BBB", "CC"};
  ASSERT_EQ(spread.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(spread.lines[i].text, expected[i]);
    EXPECT_EQ(spread.lines[i].font.px, 8);
    const double share = 28.0 / 3;
    EXPECT_NEAR(spread.lines[i].baseline,
                rowY[0] + 1 + share * static_cast<double>(i) + (share - 8) / 2 + text::ascent(small), 1e-9);
    EXPECT_DOUBLE_EQ(spread.lines[i].x, 10);
  }

  const Item& empty = *printed[1];
  EXPECT_DOUBLE_EQ(empty.y, rowY[1] + 5);
  EXPECT_DOUBLE_EQ(empty.h, 13);
  EXPECT_TRUE(empty.lines.empty());

  const Item& plain = *printed[2];
  EXPECT_DOUBLE_EQ(plain.y, rowY[2] + 5);
  EXPECT_DOUBLE_EQ(plain.h, 13);
  ASSERT_EQ(plain.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(plain.lines[0].baseline, rowY[2] + 5 + text::ascent(kSong12));
}

TEST_F(LayoutTest, LabelHookPrintsReplacementButKeepsCaption) {
  Element& label = text(*title, "L", ElementKind::Label, 0, 0, 100, 13);
  label.setCaption("caption");
  label.onPrint = [](const Element& sender, const std::string& value) { return asDesigned(sender, "[" + value + "]"); };
  addRows({"x"});
  EXPECT_EQ(texts(layoutReport(report), "L"), std::vector<std::string>{"[caption]"});
  EXPECT_EQ(label.caption(), "caption");
}

TEST_F(LayoutTest, ElementsOfWidthZeroAndOfZeroHeightBandsAreAbsent) {
  Element& empty = text(*title, "AutoEmpty", ElementKind::Label, 0, 0, 40, 13);
  empty.autoSize = true;
  empty.setCaption("");
  text(*title, "Kept", ElementKind::Label, 0, 0, 40, 13).setCaption("k");
  text(*title, "NoBox", ElementKind::Box, 0, 0, 0, 10);
  Band& hidden = report.addBand("Hidden", BandKind::SubDetailFooter, 0);
  row->footerBand = &hidden;
  text(hidden, "InHidden", ElementKind::Label, 0, 0, 40, 13).setCaption("h");
  addRows({"x"});

  const PageStore store = layoutReport(report);
  EXPECT_TRUE(items(store, "AutoEmpty").empty());
  EXPECT_TRUE(items(store, "NoBox").empty());
  EXPECT_TRUE(items(store, "InHidden").empty());
  EXPECT_EQ(items(store, "Kept").size(), 1u);
  for (const PlacedBand& band : store.pages[0].bands) EXPECT_NE(band.name, "Hidden");
}

TEST_F(LayoutTest, OnlyLinesThatFitTheHeightAreKept) {
  struct Case {
    double height;
    const char* text;
    std::vector<std::string> lines;
  };
  // 'a' is 6 px wide at 12 px: a 30-px box holds one word of four.
  const Case cases[] = {
      {13, "AB", {"AB"}},
      {12, "AB", {"AB"}},
      {11, "AB", {}},
      {25, "aaaa bbbb cccc", {"aaaa", "bbbb"}},
      {36, "aaaa bbbb cccc", {"aaaa", "bbbb", "cccc"}},
      {100, "", {}},
  };
  for (const Case& c : cases) {
    Report fresh("lines");
    Band& band = fresh.addBand("T", BandKind::Title, 100);
    Element& label = text(band, "L", ElementKind::Label, 7, 3, 30, c.height);
    label.setCaption(c.text);
    const PageStore store = layoutReport(fresh);
    const Item& item = *items(store, "L").at(0);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < item.lines.size(); ++i) {
      lines.push_back(item.lines[i].text);
      EXPECT_DOUBLE_EQ(item.lines[i].baseline, 3 + 12.0 * i + text::ascent(kSong12));
      EXPECT_DOUBLE_EQ(item.lines[i].x, 7);
    }
    EXPECT_EQ(lines, c.lines) << c.height << " " << c.text;
  }
}

TEST_F(LayoutTest, LinesAreAlignedInTheBox) {
  struct Case {
    Align align;
    const char* text;
    double x;  // 'A' is 6 px wide
  };
  for (const Case& c : {Case{Align::Left, "AB", 100}, Case{Align::Right, "AB", 148}, Case{Align::Center, "AB", 124},
                        Case{Align::Right, "AB   ", 148}, Case{Align::Center, "ABCD", 118}}) {
    Report fresh("align");
    Band& band = fresh.addBand("T", BandKind::Title, 20);
    Element& label = text(band, "L", ElementKind::Label, 100, 0, 60, 13);
    label.align = c.align;
    label.setCaption(c.text);
    const PageStore store = layoutReport(fresh);
    const Item& item = *items(store, "L").at(0);
    ASSERT_EQ(item.lines.size(), 1u) << c.text;
    EXPECT_DOUBLE_EQ(item.lines[0].x, c.x) << static_cast<int>(c.align) << " " << c.text;
    EXPECT_EQ(item.align, c.align);
  }
}

TEST_F(LayoutTest, RichTextStacksWrappedParagraphsAndDropsWhatDoesNotFit) {
  Element& rich = text(*title, "Rich", ElementKind::RichText, 10, 2, 60, 36);
  const std::string first = text::toGb(std::string_view("一二三四五六七"));  // 84 px: 60 + 24
  rich.setRichText(first + "\r\nAB\r\nCD");
  addRows({"x"});
  const PageStore store = layoutReport(report);
  const Item& item = *items(store, "Rich").at(0);
  EXPECT_EQ(item.text, first + "\r\nAB\r\nCD");
  std::vector<std::string> lines;
  for (const TextLine& line : item.lines) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{text::toGb(std::string_view("一二三四五")),
                                             text::toGb(std::string_view("六七")), "AB"}));
  ASSERT_EQ(item.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(item.lines[2].baseline, item.y + 24 + text::ascent(kSong12));
  EXPECT_EQ(item.lines[2].font.family, kSong12.family);

  rich.setRichText("X\r\n\r\nY");  // an empty paragraph keeps its line
  const PageStore again = layoutReport(report);
  const Item& spaced = *items(again, "Rich").at(0);
  ASSERT_EQ(spaced.lines.size(), 3u);
  EXPECT_EQ(spaced.lines[2].text, "Y");
  EXPECT_DOUBLE_EQ(spaced.lines[2].baseline, spaced.y + 24 + text::ascent(kSong12));
}

std::shared_ptr<const Picture> jpeg(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return Picture::fromJpeg(bytes.toStdString());
}

TEST_F(LayoutTest, PicturesStartTopLeftOrCentred) {
  struct Case {
    int w, h;
    bool centred;
    double dx, dy;
  };
  for (const Case& c : {Case{20, 10, false, 0, 0}, Case{20, 10, true, 10, 10}, Case{60, 50, true, -10, -10},
                        Case{60, 50, false, 0, 0}}) {
    Report fresh("pictures");
    Band& band = fresh.addBand("T", BandKind::Title, 100);
    Element& picture = text(band, "P", ElementKind::Picture, 5, 6, 40, 30);
    picture.picture = jpeg(c.w, c.h);
    picture.centerPicture = c.centred;
    picture.fill = kWhite;
    const PageStore store = layoutReport(fresh);
    const Item& item = *items(store, "P").at(0);
    EXPECT_EQ(item.picture, picture.picture);
    EXPECT_DOUBLE_EQ(item.pictureX, 5 + c.dx) << c.w << c.centred;
    EXPECT_DOUBLE_EQ(item.pictureY, 6 + c.dy) << c.w << c.centred;
    EXPECT_FALSE(item.fill.has_value());
  }
}

}  // namespace
}  // namespace bp::engine
