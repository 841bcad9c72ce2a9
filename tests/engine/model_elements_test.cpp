// Element behaviour of the template model: auto-size edges and rich-text paragraphs.
#include <gtest/gtest.h>

#include "engine/model.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::engine {
namespace {

TEST(ModelAutoSize, KeepsTheAlignedEdge) {
  struct Case {
    Align align;
    const char* caption;
  };
  const Font font{"宋体", 12, false};
  for (const Case& c : {Case{Align::Left, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, Case{Align::Left, "A"},
                        Case{Align::Right, "起止日期：2008年04月01日"}, Case{Align::Right, "A"},
                        Case{Align::Center, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, Case{Align::Center, "A"}}) {
    Element e("L", ElementKind::Label);
    e.font = font;
    e.align = c.align;
    e.autoSize = true;
    e.left = 664;
    e.width = 109;  // right edge 773, centre 718.5
    const std::string gb = text::toGb(std::string_view(c.caption));
    e.setCaption(gb);
    const double w = text::textWidth(font, gb);
    ASSERT_GT(w, 0);
    EXPECT_DOUBLE_EQ(e.width, w + 1) << c.caption;  // one pixel beyond the advance
    switch (c.align) {
      case Align::Left: EXPECT_DOUBLE_EQ(e.left, 664) << c.caption; break;
      case Align::Right: EXPECT_DOUBLE_EQ(e.left + e.width, 773) << c.caption; break;
      case Align::Center: EXPECT_DOUBLE_EQ(e.left + e.width / 2, 718.5) << c.caption; break;
    }
    // A second caption moves from the new box, keeping the same edge.
    e.setCaption("AB");
    if (c.align == Align::Right) {
      EXPECT_DOUBLE_EQ(e.left + e.width, 773);
    } else if (c.align == Align::Left) {
      EXPECT_DOUBLE_EQ(e.left, 664);
    }
  }
}

TEST(ModelAutoSize, EmptyCaptionGivesWidthZeroAndFixedLabelsKeepTheirBox) {
  Element autoLabel("A", ElementKind::Label);
  autoLabel.font = {"宋体", 12, false};
  autoLabel.autoSize = true;
  autoLabel.width = 50;
  autoLabel.setCaption("");
  EXPECT_EQ(autoLabel.width, 0);

  Element fixed("F", ElementKind::Label);
  fixed.font = {"宋体", 12, false};
  fixed.align = Align::Right;
  fixed.left = 10;
  fixed.width = 50;
  fixed.setCaption("a much longer caption than the box");
  EXPECT_EQ(fixed.left, 10);
  EXPECT_EQ(fixed.width, 50);
}

TEST(ModelRichText, SplitsAtEveryLineBreakAndReplacesEarlierText) {
  struct Case {
    const char* text;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"one\r\ntwo", {"one", "two"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"trailing\r\n", {"trailing"}},
      {"", {}},
  };
  Element e("R", ElementKind::RichText);
  e.setRichText("old\r\ntext\r\nhere");
  for (const Case& c : cases) {
    e.setRichText(c.text);
    EXPECT_EQ(e.paragraphs(), c.paragraphs) << c.text;
  }
}

TEST(ModelLookup, FindsBandsAndElementsByName) {
  Report report("r");
  Band& a = report.addBand("A", BandKind::Title, 10);
  Band& b = report.addBand("B", BandKind::PageFooter, 10);
  Element& x = a.add("X", ElementKind::Box);
  Element& y = b.add("Y", ElementKind::Label);
  EXPECT_EQ(report.band("B"), &b);
  EXPECT_EQ(report.element("X"), &x);
  EXPECT_EQ(report.element("Y"), &y);
  EXPECT_EQ(report.element("Z"), nullptr);
  EXPECT_EQ(report.band("C"), nullptr);
  EXPECT_EQ(b.element("X"), nullptr);
}

}  // namespace
}  // namespace bp::engine
