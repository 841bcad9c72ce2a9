// The two-row cell hooks on the four cells of the transaction rows, run the way
// the report engine runs them: each of the three elements' hooks in turn, with
// the row's value, for one row after another.
#include <gtest/gtest.h>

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
  double left, width;          // the three elements' common left edge and design width
  double singleTop, upperTop, lowerTop;
  int perLine;                 // hanzi that fit one display line
};

const Instance kInstances[] = {
    {"StatementBusinessType", 84, 291, 65, 7, 2, 15, 5},
    {"StatementFundName", 146, 86, 126, 7, 2, 15, 11},
    {"ConfirmationBusinessType", 84, 94, 65, 9, 3, 16, 5},
    {"ConfirmationFundName", 110, 164, 92, 9, 3, 16, 7},
};

// What the three elements print for one row: text and width of each.
struct Printed {
  std::string single, upper, lower;
  double singleWidth, upperWidth, lowerWidth;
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
    std::string single = value, upper = value, lower = value;
    const double w = GetParam().width;
    twoRowCellPrint(breaker_, CellRole::Single, w, *single_, single);
    twoRowCellPrint(breaker_, CellRole::Upper, w, *upper_, upper);
    twoRowCellPrint(breaker_, CellRole::Lower, w, *lower_, lower);
    return {single, upper, lower, single_->width, upper_->width, lower_->width};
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
  }

  void expectTwoLines(const Printed& p, const std::string& first, const std::string& second) {
    const double w = GetParam().width;
    EXPECT_EQ(p.single, "");
    EXPECT_EQ(p.singleWidth, 0);
    EXPECT_EQ(p.upper, first);
    EXPECT_EQ(p.upperWidth, w);
    EXPECT_EQ(p.lower, second);
    EXPECT_EQ(p.lowerWidth, w);
  }

  engine::Band band_{"QRBand7", engine::BandKind::SubDetail, 29};
  LineBreaker breaker_;
  engine::Element *single_, *upper_, *lower_;
};

TEST_P(TwoRowCell, OneTwoAndThreeLineValues) {
  const int n = GetParam().perLine;
  {
    SCOPED_TRACE("one line");
    expectOneLine(printRow(hanzi(n)), hanzi(n));
  }
  {
    SCOPED_TRACE("two lines");
    expectTwoLines(printRow(hanzi(n + 2)), hanzi(n), hanzi(2));
  }
  {
    SCOPED_TRACE("three lines: the third is printed nowhere");
    expectTwoLines(printRow(hanzi(2 * n + 3)), hanzi(n), hanzi(n));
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

TEST_P(TwoRowCell, ValueWithSpacesBreaksAfterASpace) {
  const int n = GetParam().perLine;
  const std::string first = hanzi(n - 1) + " ", second = gb("A");
  expectTwoLines(printRow(first + hanzi(2) + second), first, hanzi(2) + second);
}

INSTANTIATE_TEST_SUITE_P(TransactionRows, TwoRowCell, ::testing::ValuesIn(kInstances),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::layout
