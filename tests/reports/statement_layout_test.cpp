// How the statement's bands fall onto pages: the typical job, empty tables,
// the linked transactions heading and statements of several pages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/issuer.h"
#include "engine/picture.h"
#include "statement_fixture.h"

namespace bp::doctest {
namespace {

std::vector<std::string> bandsOf(const engine::Page& page) {
  std::vector<std::string> out;
  for (const engine::PlacedBand& b : page.bands) out.push_back(b.name);
  return out;
}

std::vector<std::string> repeat(const std::string& band, int times) { return std::vector<std::string>(times, band); }

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

constexpr double kFooterTop = 1123 - 135;  // the page footer sits at the bottom of the sheet

TEST_F(StatementTest, TypicalJobFillsTwoPages) {
  const engine::PageStore store = bothPasses(withHeader(holdings(3), transactions(12)));
  ASSERT_EQ(store.pages.size(), 2u);
  EXPECT_EQ(store.title, "开放式基金 对账单");
  EXPECT_EQ(bandsOf(store.pages[0]), join({{"QRBand1", "QRBand2", "QRBand3"},
                                           repeat("QRBand4", 3),
                                           {"QRBand5", "QRBand10"},
                                           repeat("QRBand7", 12),
                                           {"QRBand9"}}));
  // The notes no longer fit on page 1 and follow the page header of page 2.
  EXPECT_EQ(bandsOf(store.pages[1]), (std::vector<std::string>{"QRBand1", "GroupFooterBand1", "QRBand9"}));
  for (const engine::Page& page : store.pages) {
    EXPECT_DOUBLE_EQ(page.bands.front().y, 0);
    EXPECT_NEAR(page.bands.back().y, kFooterTop, 0.5);
    EXPECT_EQ(shown(named(page, "labPageCount")), "2");
  }
  // Bands follow each other on page 1 (positions advance in whole tenths of a
  // millimetre, so a band may start up to a fifth of a pixel off).
  const std::vector<engine::PlacedBand>& bands = store.pages[0].bands;
  for (std::size_t i = 1; i + 1 < bands.size(); ++i)
    EXPECT_NEAR(bands[i].y, bands[i - 1].y + bands[i - 1].h, 0.2) << bands[i].name;
}

TEST_F(StatementTest, TypicalJobItemsStandWhereTheTemplatePutsThem) {
  const engine::PageStore store = prepare(withHeader(holdings(3), transactions(12)));
  const engine::Page& page = store.pages.at(0);
  struct Expected {
    const char* name;
    double x, y, w, h;
  };
  // Page header 17 px, so the title band starts at 17.
  const Expected expected[] = {
      {"QRImage1", 21, 26, 215, 53},
      {"QRLabel27", 3, 217, 788, 27},
      {"QRShape26", 23, 256, 125, 28},
      {"QRShape37", 147, 283, 626, 28},
      {"LabCustName", 153, 264, -1, 15},
      {"QRImage3", 552, kFooterTop, 193, 120},
      {"QRLabel44", 332, kFooterTop + 89, -1, 13},
      {"labPageCount", 422, kFooterTop + 89, 29, 13},
  };
  for (const Expected& e : expected) {
    const engine::Item* item = named(page, e.name);
    ASSERT_TRUE(item) << e.name;
    EXPECT_NEAR(item->x, e.x, 0.5) << e.name;
    EXPECT_NEAR(item->y, e.y, 0.5) << e.name;
    if (e.w >= 0) {
      EXPECT_NEAR(item->w, e.w, 0.5) << e.name;
    }
    EXPECT_NEAR(item->h, e.h, 0.5) << e.name;
  }
  // Pictures are drawn at their own size from the top-left corner of their box.
  for (const char* name : {"QRImage1", "QRImage3"}) {
    const engine::Item* item = named(page, name);
    ASSERT_TRUE(item && item->picture) << name;
    EXPECT_NEAR(item->pictureX, item->x, 0.5);
    EXPECT_NEAR(item->pictureY, item->y, 0.5);
  }
  EXPECT_EQ(named(page, "QRImage1")->picture->width(), 201);
  EXPECT_EQ(named(page, "QRImage3")->picture->width(), 190);
  EXPECT_EQ(named(page, "QRImage3")->picture->height(), 118);
  // The heading cells are grey, the row cells white, the warm tip navy.
  EXPECT_EQ(named(page, "QRShape30")->fill, engine::kScrollBar);
  EXPECT_EQ(named(page, "QRLabel20")->fill, engine::kScrollBar);
  EXPECT_EQ(named(page, "QRShape10")->fill, engine::kWhite);
  EXPECT_EQ(named(page, "qrlbl1")->color, engine::kNavy);
  // The issuer's contact details.
  EXPECT_NE(shown(named(page, "qrlbl4")).find(data::issuer::kHotline), std::string::npos);
  EXPECT_NE(shown(named(page, "qrlbl4")).find(data::issuer::kWebAddress), std::string::npos);
}

struct EmptyCase {
  int holdings;
  int transactions;
};

class StatementEmptyTables : public StatementTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(StatementEmptyTables, AnEmptyTablePrintsHeadingOneBlankRowAndFooter) {
  const EmptyCase& c = GetParam();
  const engine::PageStore store = prepare(withHeader(holdings(c.holdings), transactions(c.transactions)));
  struct Section {
    const char* heading;
    const char* row;
    const char* footer;
    int rows;
    const char* box;  // first box of a row
  };
  for (const Section& s : {Section{"QRBand3", "QRBand4", "QRBand5", c.holdings, "QRShape10"},
                           Section{"QRBand10", "QRBand7", "GroupFooterBand1", c.transactions, "QRShape53"}}) {
    EXPECT_EQ(placements(store, s.heading).size(), 1u) << s.heading;
    EXPECT_EQ(placements(store, s.footer).size(), 1u) << s.footer;
    const std::vector<Placement> rows = placements(store, s.row);
    ASSERT_EQ(static_cast<int>(rows.size()), std::max(s.rows, 1)) << s.row;
    if (s.rows == 0) {
      const engine::Page& page = store.pages.at(rows[0].page - 1);
      const std::vector<const engine::Item*> items = itemsOf(page, rows[0].band);
      EXPECT_TRUE(named(items, s.box)) << s.row << " prints its boxes";
      for (const engine::Item* item : items) EXPECT_EQ(shown(item), "") << item->name;
    }
  }
  // Every table of this size fits on one page.
  EXPECT_EQ(store.pages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Tables, StatementEmptyTables,
                         ::testing::Values(EmptyCase{0, 0}, EmptyCase{0, 3}, EmptyCase{3, 0}), [](const auto& info) {
                           return "Holdings" + std::to_string(info.param.holdings) + "Transactions" +
                                  std::to_string(info.param.transactions);
                         });

// Tenths of a millimetre, the unit of the page-break decision.
double tenths(double px) { return px * 254.0 / 96.0; }

// Space left above the page footer when the transactions heading comes after
// `rows` holdings rows on page 1, worked out from the template's band heights.
long spaceBeforeTransactions(const reports::TFrmBillPrintDZDZENLOR& doc, int rows) {
  double position = 0;
  for (const engine::Band* band : {doc.QRBand1, doc.QRBand2, doc.QRBand3})
    position += std::nearbyint(tenths(band->height));
  position += rows * std::nearbyint(tenths(doc.QRBand4->height));
  position += std::nearbyint(tenths(doc.QRBand5->height));
  return std::lround(2970 - tenths(doc.QRBand9->height) - position);
}

TEST_F(StatementTest, LinkedHeadingStartsANewPageWhenLessThanItsNeedIsLeft) {
  // The heading needs its own height, the linked row and that row's height once more.
  const long need = std::lround(tenths(doc.QRBand10->height) + tenths(doc.QRBand4->height) + doc.QRBand4->height);
  ASSERT_EQ(need, 265);
  int rows = 0;
  while (spaceBeforeTransactions(doc, rows) >= need) ++rows;
  // With one row fewer the heading stays; with `rows` its own height would still fit.
  ASSERT_GE(spaceBeforeTransactions(doc, rows), std::lround(tenths(doc.QRBand10->height)));

  for (int n : {rows - 1, rows}) {
    SCOPED_TRACE("holdings rows: " + std::to_string(n));
    const engine::PageStore store = prepare(withHeader(holdings(n), transactions(2)));
    const std::vector<Placement> heading = placements(store, "QRBand10");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(placements(store, "QRBand5").at(0).page, 1);
    EXPECT_EQ(placements(store, "QRBand4").size(), static_cast<std::size_t>(n));
    if (n < rows) {
      EXPECT_EQ(heading[0].page, 1);
    } else {
      EXPECT_EQ(heading[0].page, 2);
      EXPECT_EQ(bandsOf(store.pages.at(1)).at(1), "QRBand10");
      EXPECT_NEAR(heading[0].band.y, doc.QRBand1->height, 0.5);
    }
  }
}

TEST_F(StatementTest, SeveralPagesCarryPageHeaderFooterAndCountButHeadingsOnce) {
  const int count = 90;
  const engine::PageStore store = bothPasses(withHeader(holdings(2), transactions(count)));
  ASSERT_GE(store.pages.size(), 3u);
  EXPECT_EQ(doc.TotalPages, static_cast<int>(store.pages.size()));
  for (const char* once : {"QRBand2", "QRBand3", "QRBand5", "QRBand10", "GroupFooterBand1"})
    EXPECT_EQ(placements(store, once).size(), 1u) << once;
  EXPECT_EQ(placements(store, "QRBand7").size(), static_cast<std::size_t>(count));
  for (const engine::Page& page : store.pages) {
    SCOPED_TRACE("page " + std::to_string(page.number));
    const std::vector<std::string> bands = bandsOf(page);
    EXPECT_EQ(bands.front(), "QRBand1");
    EXPECT_EQ(bands.back(), "QRBand9");
    EXPECT_NEAR(page.bands.back().y, kFooterTop, 0.5);
    EXPECT_EQ(shown(named(page, "labPageCount")), std::to_string(store.pages.size()));
    EXPECT_EQ(shown(named(page, "QRSysData1")), std::to_string(page.number));
    if (page.number > 1) {
      EXPECT_EQ(bands.at(1), "QRBand7");  // rows continue right below the page header
      EXPECT_NEAR(page.bands.at(1).y, 17, 0.5);
    }
    // Nothing but the footer reaches into the footer area.
    for (std::size_t i = 0; i + 1 < page.bands.size(); ++i)
      EXPECT_LE(page.bands[i].y + page.bands[i].h, kFooterTop + 0.5) << page.bands[i].name;
  }
  // Rows keep their order across pages.
  std::vector<std::string> dates;
  for (const engine::Page& page : store.pages)
    for (const engine::PlacedBand& b : page.bands)
      if (b.name == "QRBand7") dates.push_back(shown(named(itemsOf(page, b), "QRDBText9")));
  ASSERT_EQ(dates.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(dates.front(), "20080501");
  EXPECT_EQ(dates.back(), "20080590");
}

}  // namespace
}  // namespace bp::doctest
