// How the confirmation's bands fall onto pages: without transactions, with one,
// with more than page 1 holds; where the items stand; the two-row cells.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "confirmation_fixture.h"

namespace bp::doctest {
namespace {

constexpr double kTitleTop = 67;           // below the page header strip
constexpr double kTableTop = 67 + 402;     // below the title band
constexpr double kFooterTop = 1123 - 163;  // the page footer sits at the bottom of the sheet

std::vector<std::string> bandsOf(const engine::Page& page) {
  std::vector<std::string> out;
  for (const engine::PlacedBand& b : page.bands)
    if (b.h > 0) out.push_back(b.name);
  return out;
}

std::vector<std::string> rowDates(const engine::PageStore& store) {
  std::vector<std::string> out;
  for (const engine::Page& page : store.pages)
    for (const engine::PlacedBand& b : page.bands)
      if (b.name == "QRBand7") out.push_back(shown(named(itemsOf(page, b), "QRDBText9")));
  return out;
}

bool anyItemOf(const engine::PageStore& store, const std::string& band) {
  for (const engine::Page& page : store.pages)
    for (const engine::Item& item : page.items)
      if (item.band == band) return true;
  return false;
}

TEST_F(ConfirmationTest, WithoutTransactionsTheNotesFollowTheTitle) {
  const engine::PageStore store = bothPasses(afterHeader({record('2', 27, {{3, "持有"}})}));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  EXPECT_EQ(bandsOf(page), (std::vector<std::string>{"QRBand1", "QRBand3", "QRBand8", "QRBand9"}));
  const std::vector<Placement> notes = placements(store, "QRBand8");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NEAR(notes[0].band.y, kTableTop, 0.5);
  // No heading, no period, no column headings, no blank row, no rule.
  EXPECT_FALSE(anyItemOf(store, "QRBand2"));
  EXPECT_FALSE(anyItemOf(store, "QRBand7"));
  const engine::Item* rule = named(page, "line2");
  EXPECT_TRUE(!rule || rule->w == 0);
  for (const engine::Item& item : page.items) EXPECT_EQ(utf8(item.text).find("基金交易明细"), std::string::npos);
  EXPECT_EQ(shown(named(page, "QRLabel23")), "       重要提示：");
  EXPECT_NEAR(named(page, "QRLabel23")->y, kTableTop + 19, 0.5);
  EXPECT_EQ(shown(named(page, "labPageCount")), "1");
  EXPECT_EQ(shown(named(page, "QRSysData1")), "1");
}

TEST_F(ConfirmationTest, OneTransactionDrawsTheRuleOnTheRowsBottomEdge) {
  const engine::PageStore store = prepare(afterHeader({confirmationRow(1)}));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  EXPECT_EQ(bandsOf(page),
            (std::vector<std::string>{"QRBand1", "QRBand3", "QRBand2", "QRBand7", "QRBand8", "QRBand9"}));
  const std::vector<Placement> rows = placements(store, "QRBand7");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].band.y, kTableTop + 84, 0.5);

  const engine::Item* rule = named(page, "line2");
  const engine::Item* cell = named(itemsOf(page, rows[0].band), "QRShape53");
  ASSERT_TRUE(rule && cell);
  EXPECT_NEAR(rule->x, 40, 0.01);
  EXPECT_NEAR(rule->w, 681, 0.01);
  // The line is drawn at the middle of its element, the cell's border on its last pixel row.
  EXPECT_NEAR(rule->y + rule->h / 2, cell->y + cell->h - 1, 0.5);
  EXPECT_EQ(shown(named(page, "QRLabel2")), "     基金交易明细");
  EXPECT_EQ(shown(named(page, "LabDate")), "起止日期：2008-04-01至2008-06-30");
  EXPECT_EQ(rowDates(store), (std::vector<std::string>{"20080501"}));
}

TEST_F(ConfirmationTest, RowsBeyondPageOneContinueBelowThePageHeader) {
  const int kRows = 50;
  const engine::PageStore store = bothPasses(afterHeader(confirmationRows(kRows)));
  ASSERT_EQ(store.pages.size(), 3u);
  EXPECT_EQ(placements(store, "QRBand2").size(), 1u);
  EXPECT_EQ(placements(store, "QRBand3").size(), 1u);

  std::vector<std::string> expected;
  for (int i = 1; i <= kRows; ++i) expected.push_back("200805" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  EXPECT_EQ(rowDates(store), expected);

  for (const engine::Page& page : store.pages) {
    const std::vector<std::string> bands = bandsOf(page);
    ASSERT_GE(bands.size(), 3u);
    EXPECT_EQ(bands.front(), "QRBand1");
    EXPECT_EQ(bands.back(), "QRBand9");
    EXPECT_NEAR(page.bands.back().y, kFooterTop, 0.5);
    EXPECT_EQ(shown(named(page, "labPageCount")), "3");
    EXPECT_EQ(shown(named(page, "QRSysData1")), std::to_string(page.number));
    if (page.number > 1) {
      // The rows go on directly below the page header, without column headings.
      EXPECT_EQ(bands[1], "QRBand7");
      EXPECT_NEAR(page.bands[1].y, kTitleTop, 0.5);
    }
    // A page is left only when the next band does not fit above the footer.
    if (page.number < 3) {
      const engine::PlacedBand& last = page.bands[page.bands.size() - 2];
      const double next = page.number == 2 ? 126 : 29;  // page 2 ends before the notes
      EXPECT_GT(last.y + last.h + next, kFooterTop) << page.number;
    }
  }
  // The notes follow the last row, on the last page.
  const std::vector<Placement> notes = placements(store, "QRBand8");
  const std::vector<Placement> rows = placements(store, "QRBand7");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].page, 3);
  EXPECT_EQ(rows.back().page, 3);
  EXPECT_NEAR(notes[0].band.y, rows.back().band.y + 29, 0.5);
}

TEST_F(ConfirmationTest, ItemsStandWhereTheTemplatePutsThem) {
  const engine::Page page = prepare(afterHeader({confirmationRow(1)})).pages.at(0);
  struct Expected {
    const char* name;
    double x, y, w, h;
  };
  const Expected expected[] = {
      {"QRLabel13", 402, kTitleTop + 20, 257, 14},    {"line1", 8, kTitleTop + 161, 791, 1},
      {"QRLabel27", 44, kTitleTop + 230, 664, 27},    {"QRShape26", 39, kTitleTop + 304, 125, 20},
      {"LabFundAcco", 169, kTitleTop + 307, 182, 14}, {"QRShape12", 479, kTitleTop + 361, 243, 20},
      {"LabAgency", 483, kTitleTop + 364, 234, 14},   {"LabZipCode", 49, kTitleTop + 28, -1, 17},
      {"LabSJRName1", 49, kTitleTop + 66, -1, 17},    {"QRShape18", 662, kTableTop + 50, 59, 36},
      {"LabDate", 471, kTableTop + 21, -1, 13},       {"QRLabel44", 308, kFooterTop + 32, -1, 13},
      {"labPageCount", 398, kFooterTop + 32, 29, 13}, {"QRLabel41", 431, kFooterTop + 32, -1, 13},
      {"QRLabel5", 28, kFooterTop + 58, 700, 12},
  };
  for (const Expected& e : expected) {
    const engine::Item* item = named(page, e.name);
    ASSERT_TRUE(item) << e.name;
    EXPECT_NEAR(item->x, e.x, 0.5) << e.name;
    EXPECT_NEAR(item->y, e.y, 0.5) << e.name;
    if (e.w >= 0) EXPECT_NEAR(item->w, e.w, 0.5) << e.name;
    EXPECT_NEAR(item->h, e.h, 0.5) << e.name;
  }
  // Caption cells are grey, value cells white.
  EXPECT_EQ(named(page, "QRShape26")->fill, engine::kScrollBar);
  EXPECT_EQ(named(page, "TestFundAcco")->fill, engine::kScrollBar);
  EXPECT_EQ(named(page, "QRShape27")->fill, engine::kWhite);
  EXPECT_EQ(named(page, "QRLabel24")->fill, engine::kScrollBar);
}

TEST_F(ConfirmationTest, FileWithoutHeaderPrintsNoPlaceholder) {
  const engine::PageStore store = prepare(confirmationRows(2));
  ASSERT_FALSE(store.pages.empty());
  for (const engine::Page& page : store.pages)
    for (const engine::Item& item : page.items) {
      EXPECT_NE(utf8(item.text), item.name) << item.name;
      EXPECT_EQ(utf8(item.text).find("Lab"), std::string::npos) << item.name;
    }
  EXPECT_EQ(rowDates(store).size(), 2u);
}

// What the three data texts of a two-row cell print.
struct Cell {
  std::string single, upper, lower;
};

Cell cellOf(const std::vector<const engine::Item*>& row, const char* single, const char* upper, const char* lower) {
  return {shown(named(row, single)), shown(named(row, upper)), shown(named(row, lower))};
}

struct CellCase {
  const char* what;
  const char* value;
  Cell fund;      // as the fund name (c_col11)
  Cell business;  // as the business type (c_col9)
};

class ConfirmationCells : public ConfirmationTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(ConfirmationCells, ShowOneCentredLineOrTwoLines) {
  const CellCase& c = GetParam();
  // One row with the value as fund name, one with it as business type, each
  // after a row whose cells take the other form, so widths must be set anew.
  const std::string longName = "澄岳稳健增长混合型证券投资基金";
  job.breakers.mmoFundName.setWidth(146);  // as a statement leaves it
  const engine::PageStore store =
      prepare(afterHeader({confirmationRow(1, "短名", longName), confirmationRow(2, c.value, "认购"),
                           confirmationRow(3, longName, "认购"), confirmationRow(4, "短名", c.value)}));
  std::vector<std::vector<const engine::Item*>> rows;
  for (const Placement& p : placements(store, "QRBand7")) rows.push_back(itemsOf(store.pages.at(p.page - 1), p.band));
  ASSERT_EQ(rows.size(), 4u);

  const Cell fund = cellOf(rows[1], "QRDBText11", "QRDBText2", "QRDBText3");
  EXPECT_EQ(fund.single, c.fund.single);
  EXPECT_EQ(fund.upper, c.fund.upper);
  EXPECT_EQ(fund.lower, c.fund.lower);
  const Cell business = cellOf(rows[3], "QRDBText10", "QRDBText4", "QRDBText5");
  EXPECT_EQ(business.single, c.business.single);
  EXPECT_EQ(business.upper, c.business.upper);
  EXPECT_EQ(business.lower, c.business.lower);

  // The texts shown stand at their design widths, centred in their cells.
  for (const auto& [row, name, width] : {std::tuple{1, "QRDBText11", 92.0}, std::tuple{1, "QRDBText2", 92.0},
                                         std::tuple{3, "QRDBText10", 65.0}, std::tuple{3, "QRDBText4", 65.0}}) {
    const engine::Item* item = named(rows[static_cast<std::size_t>(row)], name);
    if (item && !shown(item).empty()) {
      EXPECT_NEAR(item->w, width, 0.01) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ConfirmationCells,
    ::testing::Values(
        CellCase{"Short", "申购", {"申购", "", ""}, {"申购", "", ""}},
        // Eight characters: one line in a statement's fund-name cell, two here.
        CellCase{"EightCharacters", "澄岳稳健增长混合", {"", "澄岳稳健增长混", "合"}, {"", "澄岳稳健增", "长混合"}},
        CellCase{"FiveCharacters", "基金转换入", {"基金转换入", "", ""}, {"基金转换入", "", ""}},
        // Three display lines in both breakers: the whole value on the two lines,
        // at 10.5 px as a fund name and at 7.5 px as a business type.
        CellCase{"ThreeLines",
                 "澄岳稳健增长混合型证券投资基金",
                 {"", "澄岳稳健增长混合", "型证券投资基金"},
                 {"", "澄岳稳健增长混合", "型证券投资基金"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ConfirmationBreakers, EightCharacterNameTakesOneStatementLineButTwoConfirmationLines) {
  const std::string name = gb("澄岳稳健增长混合");
  layout::LineBreaker statement(146), confirmation(110);
  for (layout::LineBreaker* b : {&statement, &confirmation}) {
    b->clear();
    b->add(name);
  }
  EXPECT_EQ(statement.lineCount(), 1);
  EXPECT_EQ(confirmation.lineCount(), 2);
}

}  // namespace
}  // namespace bp::doctest
