// The statement's table cells: two-row cells for the fund name and the business
// type of a transaction, and the single-line fund name of a holding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/line_breaker.h"
#include "statement_fixture.h"
#include "text/measure.h"

namespace bp::doctest {
namespace {

// Display lines of a value in a breaker of the given width, UTF-8.
std::vector<std::string> displayLines(int width, const std::string& utf8Value) {
  layout::LineBreaker breaker(width);
  breaker.clear();
  breaker.add(gb(utf8Value));
  std::vector<std::string> lines;
  for (int i = 0; i < breaker.lineCount(); ++i) lines.push_back(utf8(breaker.line(i)));
  return lines;
}

struct CellCase {
  const char* what;
  bool fundName;  // else the business type
  const char* value;
  int lines;  // display lines the value takes in its breaker
};

struct Cell {
  int breakerWidth;
  double width;  // of each text when shown
  const char* single;
  const char* upper;
  const char* lower;
};

constexpr Cell kFundName{146, 126, "QRDBText11", "QRDBText20", "QRDBText21"};
constexpr Cell kBusiness{84, 65, "QRDBText10", "QRDBText18", "QRDBText19"};

class StatementTwoRowCells : public StatementTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(StatementTwoRowCells, ShowOneCentredLineOrTwoLines) {
  const CellCase& c = GetParam();
  const Cell& cell = c.fundName ? kFundName : kBusiness;
  const std::vector<std::string> lines = displayLines(cell.breakerWidth, c.value);
  ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << "pick a value of " << c.lines << " display lines";

  // The value sits between two one-line rows, so every row must set its own widths.
  const std::string fund = c.fundName ? c.value : "";
  const std::string business = c.fundName ? "申购" : c.value;
  const engine::PageStore store =
      prepare(withHeader({}, {transaction(1), transaction(2, fund, business), transaction(3)}));
  EXPECT_EQ(job.breakers.mmoFundName.width(), 146);
  EXPECT_EQ(job.breakers.mmoBusinName.width(), 84);

  const std::vector<Placement> rows = placements(store, "QRBand7");
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<const engine::Item*> items = itemsOf(store.pages.at(rows[1].page - 1), rows[1].band);
  if (c.lines == 1) {
    EXPECT_EQ(shown(named(items, cell.single)), lines[0]);
    EXPECT_NEAR(named(items, cell.single)->w, cell.width, 0.01);
    EXPECT_EQ(shown(named(items, cell.upper)), "");
    EXPECT_EQ(shown(named(items, cell.lower)), "");
  } else if (c.lines == 2) {
    EXPECT_EQ(shown(named(items, cell.single)), "");
    EXPECT_EQ(shown(named(items, cell.upper)), lines[0]);
    EXPECT_EQ(shown(named(items, cell.lower)), lines[1]);
    EXPECT_NEAR(named(items, cell.upper)->w, cell.width, 0.01);
    EXPECT_EQ(named(items, cell.upper)->font.px, 11);
    EXPECT_EQ(named(items, cell.lower)->font.px, 11);
  } else {
    // Three or more display lines: the whole value on the two lines, both in
    // one smaller size, each within the text's width.
    EXPECT_EQ(shown(named(items, cell.single)), "");
    EXPECT_EQ(shown(named(items, cell.upper)) + shown(named(items, cell.lower)), c.value);
    const engine::Item* upper = named(items, cell.upper);
    const engine::Item* lower = named(items, cell.lower);
    EXPECT_LT(upper->font.px, 11);
    EXPECT_EQ(lower->font.px, upper->font.px);
    for (const engine::Item* item : {upper, lower}) {
      EXPECT_NEAR(item->w, cell.width, 0.01);
      ASSERT_EQ(item->lines.size(), 1u);
      EXPECT_LE(text::textWidth(item->lines[0].font, item->lines[0].text), cell.width);
    }
  }
  // The neighbouring one-line rows are back to a single centred line.
  for (const Placement& row : {rows[0], rows[2]}) {
    const std::vector<const engine::Item*> around = itemsOf(store.pages.at(row.page - 1), row.band);
    EXPECT_NE(shown(named(around, cell.single)), "");
    EXPECT_NEAR(named(around, cell.single)->w, cell.width, 0.01);
    EXPECT_EQ(shown(named(around, cell.upper)), "");
    EXPECT_EQ(shown(named(around, cell.lower)), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Values, StatementTwoRowCells,
                         ::testing::Values(CellCase{"FundOneLine", true, "澄岳成长混合", 1},
                                           CellCase{"FundTwoLines", true, "澄岳稳健增利债券型证券投资基金", 2},
                                           CellCase{"FundThreeLines", true,
                                                    "澄岳中证五百指数增强型发起式证券投资基金联接基金A类份额", 3},
                                           CellCase{"BusinessOneLine", false, "赎回", 1},
                                           CellCase{"BusinessTwoLines", false, "基金转换转入", 2},
                                           CellCase{"BusinessThreeLines", false, "定期定额投资申购确认业务", 3}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(StatementTest, EmptyTwoRowCellValuePrintsNothing) {
  const engine::PageStore store = prepare(withHeader({}, {record('3', 29, {{7, "20080501"}})}));
  const std::vector<Placement> rows = placements(store, "QRBand7");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<const engine::Item*> items = itemsOf(store.pages.at(0), rows[0].band);
  EXPECT_EQ(shown(named(items, "QRDBText9")), "20080501");
  for (const char* e : {"QRDBText10", "QRDBText18", "QRDBText19", "QRDBText11", "QRDBText20", "QRDBText21"})
    EXPECT_EQ(shown(named(items, e)), "") << e;
}

TEST_F(StatementTest, HoldingFundNameWiderThanItsBoxPrintsWholeInItsCell) {
  const std::string name = "澄岳中证五百指数增强型发起式证券投资基金联接基金A类份额";
  const engine::PageStore store = prepare(withHeader({holding(1, name), holding(2)}));
  const std::vector<Placement> rows = placements(store, "QRBand4");
  ASSERT_EQ(rows.size(), 2u);
  // The rows keep their height: the holdings table has no two-row cells.
  EXPECT_NEAR(rows[1].band.y - rows[0].band.y, 22, 0.2);

  const std::vector<const engine::Item*> items = itemsOf(store.pages.at(0), rows[0].band);
  int fundNames = 0;
  for (const engine::Item* item : items) fundNames += item->name == "QRDBText2";
  EXPECT_EQ(fundNames, 1);
  const engine::Item* cell = named(items, "QRDBText2");
  ASSERT_TRUE(cell);
  EXPECT_EQ(shown(cell), name);
  EXPECT_LT(cell->font.px, 11);
  // The text's box grew to the inside of its cell (box 23, -1, 178 x 23).
  EXPECT_DOUBLE_EQ(cell->x, 24);
  EXPECT_DOUBLE_EQ(cell->w, 176);
  EXPECT_NEAR(cell->y, rows[0].band.y, 0.01);
  EXPECT_DOUBLE_EQ(cell->h, 21);
  for (const engine::TextLine& line : cell->lines) {
    EXPECT_EQ(line.font.px, cell->font.px);
    EXPECT_LE(text::textWidth(line.font, line.text), cell->w + 0.01);
  }
  EXPECT_LE(static_cast<double>(cell->lines.size()) * cell->font.px, cell->h + 0.01);
  // The second holding's short name is as it always was.
  const engine::Item* next = named(itemsOf(store.pages.at(0), rows[1].band), "QRDBText2");
  EXPECT_EQ(next->font.px, 11);
  EXPECT_DOUBLE_EQ(next->w, 172);
}

}  // namespace
}  // namespace bp::doctest
