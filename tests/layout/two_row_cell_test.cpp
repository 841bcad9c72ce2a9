// The two-row cell hooks on the four cells of the transaction rows, run the way
// the report engine runs them: each of the three elements' hooks in turn, with
// the row's value, for one row after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/model.h"
#include "gb.h"
#include "layout/line_breaker.h"
#include "layout/two_row_cell.h"

namespace bp::layout {
namespace {

using test::gb;
using test::times;

struct Instance {
  const char* name;
  int breakerWidth;
  double left, width;  // the three elements' common left edge and design width
  double singleTop, upperTop, lowerTop;
  double insideTop, insideHeight;  // the inside of the cell's box
  int perLine;                     // hanzi that fit one display line
};

const Instance kInstances[] = {
    {"StatementBusinessType", 84, 291, 65, 7, 2, 15, 0, 29, 5},
    {"StatementFundName", 146, 86, 126, 7, 2, 15, 0, 29, 11},
    {"ConfirmationBusinessType", 84, 94, 65, 9, 3, 16, 1, 28, 5},
    {"ConfirmationFundName", 110, 164, 92, 9, 3, 16, 1, 28, 7},
};

using Spread = std::optional<engine::Spread>;

// What the three elements print for one row: text, width, size and spread of each.
struct Printed {
  std::string single, upper, lower;
  double singleWidth, upperWidth, lowerWidth;
  double singlePx, upperPx, lowerPx;
  Spread singleSpread, upperSpread, lowerSpread;
};

class TwoRowCell : public ::testing::TestWithParam<Instance> {
 protected:
  TwoRowCell() : breaker_(GetParam().breakerWidth) {
    const Instance& c = GetParam();
    single_ = place("single", c.singleTop);
    upper_ = place("upper", c.upperTop);
    lower_ = place("lower", c.lowerTop);
  }

  engine::Element* place(const char* name, double top) {
    engine::Element& e = band_.add(name, engine::ElementKind::DataText);
    e.left = GetParam().left;
    e.top = top;
    e.width = GetParam().width;
    e.height = 12;
    e.font = {"新宋体", 11};
    e.align = engine::Align::Center;
    return &e;
  }

  Printed printRow(const std::string& value) {
    const TwoRowCellFrame frame{GetParam().width, GetParam().insideTop, GetParam().insideHeight};
    const engine::Printed single = twoRowCellPrint(breaker_, CellRole::Single, frame, *single_, value);
    const engine::Printed upper = twoRowCellPrint(breaker_, CellRole::Upper, frame, *upper_, value);
    const engine::Printed lower = twoRowCellPrint(breaker_, CellRole::Lower, frame, *lower_, value);
    return {single.text,
            upper.text,
            lower.text,
            single.width,
            upper.width,
            lower.width,
            single_->textFont(single.fitPx).px,
            upper_->textFont(upper.fitPx).px,
            lower_->textFont(lower.fitPx).px,
            single.spread,
            upper.spread,
            lower.spread};
  }

  // A value of `n` characters.
  static std::string hanzi(int n) { return times(gb("基"), n); }

  void expectOneLine(const Printed& p, const std::string& value) {
    const double w = GetParam().width;
    EXPECT_EQ(p.single, value);
    EXPECT_EQ(p.singleWidth, w);
    EXPECT_EQ(p.upper, "");
    EXPECT_EQ(p.upperWidth, 0);
    EXPECT_EQ(p.lower, "");
    EXPECT_EQ(p.lowerWidth, 0);
    expectNoSpread(p);
  }

  static void expectNoSpread(const Printed& p) {
    EXPECT_FALSE(p.singleSpread);
    EXPECT_FALSE(p.upperSpread);
    EXPECT_FALSE(p.lowerSpread);
  }

  void expectTwoLines(const Printed& p, const std::string& first, const std::string& second, double px = 11) {
    const double w = GetParam().width;
    EXPECT_EQ(p.single, "");
    EXPECT_EQ(p.singleWidth, 0);
    EXPECT_EQ(p.upper, first);
    EXPECT_EQ(p.upperWidth, w);
    EXPECT_EQ(p.upperPx, px);
    EXPECT_EQ(p.lower, second);
    EXPECT_EQ(p.lowerWidth, w);
    EXPECT_EQ(p.lowerPx, px);
    expectNoSpread(p);
  }

  // More lines than two: all of them in the upper text, set apart by line
  // breaks and spread over the cell's inside; the other two print nothing.
  void expectSpread(const Printed& p, const std::vector<std::string>& lines, double px) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(p.single, "");
    EXPECT_EQ(p.singleWidth, 0);
    EXPECT_EQ(p.lower, "");
    EXPECT_EQ(p.lowerWidth, 0);
    EXPECT_EQ(p.upper, joined);
    EXPECT_EQ(p.upperWidth, GetParam().width);
    EXPECT_EQ(p.upperPx, px);
    ASSERT_TRUE(p.upperSpread);
    EXPECT_EQ(p.upperSpread->top, GetParam().insideTop);
    EXPECT_EQ(p.upperSpread->height, GetParam().insideHeight);
    EXPECT_FALSE(p.singleSpread);
    EXPECT_FALSE(p.lowerSpread);
  }

  // Hanzi per display line when the cell's lines are set at `px`: the breaker's
  // font is made smaller in the same ratio, so a hanzi counts px against the
  // breaker's usable width.
  int perLineAt(double px) const {
    const double usable = breaker_.usableWidth();
    return static_cast<int>(usable / px + 1e-9);
  }

  engine::Band band_{"QRBand7", engine::BandKind::SubDetail, 29};
  LineBreaker breaker_;
  engine::Element *single_, *upper_, *lower_;
};

TEST_P(TwoRowCell, OneAndTwoLineValues) {
  const int n = GetParam().perLine;
  {
    SCOPED_TRACE("one line");
    expectOneLine(printRow(hanzi(n)), hanzi(n));
  }
  {
    SCOPED_TRACE("two lines");
    expectTwoLines(printRow(hanzi(n + 2)), hanzi(n), hanzi(2));
  }
}

TEST_P(TwoRowCell, EachRowSetsEveryWidthAgain) {
  const int n = GetParam().perLine;
  const std::string shortValue = gb("申购"), longValue = hanzi(n + 1);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    expectOneLine(printRow(shortValue), shortValue);
    expectTwoLines(printRow(longValue), hanzi(n), hanzi(1));
  }
  expectOneLine(printRow(shortValue), shortValue);
}

TEST_P(TwoRowCell, ValuesOfThreeOrMoreLinesPrintWholeOnTwoSmallerLines) {
  const int n = GetParam().perLine;
  ASSERT_EQ(perLineAt(11), n);
  for (const int length : {2 * n + 1, 2 * n + 3, 3 * n}) {
    SCOPED_TRACE(length);
    // The largest half-pixel size at which two lines hold the value.
    double px = 11;
    while (2 * perLineAt(px) < length) px -= 0.5;
    ASSERT_GE(px, 7);
    const int first = perLineAt(px);
    expectTwoLines(printRow(hanzi(length)), hanzi(first), hanzi(length - first), px);
  }
  {
    SCOPED_TRACE("a value of one or two lines after a smaller one is back at the font's size");
    expectTwoLines(printRow(hanzi(n + 1)), hanzi(n), hanzi(1), 11);
    expectOneLine(printRow(hanzi(1)), hanzi(1));
    EXPECT_EQ(printRow(hanzi(1)).singlePx, 11);
  }
}

// `length` hanzi on lines of `perLine`, the last taking what is left.
std::vector<std::string> onLines(int length, int perLine) {
  std::vector<std::string> lines;
  for (int done = 0; done < length; done += perLine) lines.push_back(times(gb("基"), std::min(perLine, length - done)));
  return lines;
}

TEST_P(TwoRowCell, ValuesTooLongForTwoLinesAt7PxTakeMoreLinesBeforeTheyAreCut) {
  const Instance& c = GetParam();
  const int atSeven = perLineAt(7);
  // Each instance's inside holds four lines at 7 px.
  ASSERT_GE(c.insideHeight, 4 * 7);
  for (const int lines : {3, 4}) {
    for (const int length : {(lines - 1) * atSeven + 1, lines * atSeven}) {
      SCOPED_TRACE(testing::Message() << lines << " lines, " << length << " hanzi");
      // The largest half-pixel size at which that many lines hold the value
      // and stand one above the other in the cell's inside.
      double px = 11;
      while (px * lines > c.insideHeight || lines * perLineAt(px) < length) px -= 0.5;
      ASSERT_GE(px, 7);
      expectSpread(printRow(hanzi(length)), onLines(length, perLineAt(px)), px);
    }
  }
  {
    SCOPED_TRACE("too long even on four lines at 7 px: what fits, ending in an ellipsis");
    std::vector<std::string> lines = onLines(4 * atSeven, atSeven);
    lines.back() = hanzi(atSeven - 1) + gb("…");
    expectSpread(printRow(hanzi(4 * atSeven + 1)), lines, 7);
  }
  {
    SCOPED_TRACE("a value of two lines after a spread one is back on the two texts, unspread");
    expectTwoLines(printRow(hanzi(c.perLine + 1)), hanzi(c.perLine), hanzi(1), 11);
    expectOneLine(printRow(hanzi(1)), hanzi(1));
  }
}

TEST_P(TwoRowCell, SmallerLinesBreakWhereTheBreakerBreaksAtThatSize) {
  // Words of four hanzi and a space, more than two lines at 11 px: at the
  // smaller size too the lines break after a space.
  std::string value;
  for (int i = 0; i < GetParam().perLine / 2 + 1; ++i) value += hanzi(4) + " ";
  value += gb("确认");
  const Printed p = printRow(value);
  ASSERT_LT(p.upperPx, 11);
  EXPECT_EQ(p.upper + p.lower, value);
  EXPECT_EQ(p.upper.back(), ' ');
  EXPECT_LE(breaker_.widthAt(p.upper.substr(0, p.upper.size() - 1), p.upperPx / 11), breaker_.usableWidth());
  EXPECT_LE(breaker_.widthAt(p.lower, p.lowerPx / 11), breaker_.usableWidth());
}

TEST_P(TwoRowCell, ValueWithSpacesBreaksAfterASpace) {
  const int n = GetParam().perLine;
  const std::string first = hanzi(n - 1) + " ", second = gb("A");
  expectTwoLines(printRow(first + hanzi(2) + second), first, hanzi(2) + second);
}

INSTANTIATE_TEST_SUITE_P(TransactionRows, TwoRowCell, ::testing::ValuesIn(kInstances),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::layout
