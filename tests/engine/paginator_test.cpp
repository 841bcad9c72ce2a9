// Page breaking on small templates of our own: space check boundaries, linked
// bands, sections, blank rows, page frame bands.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/paginator.h"

namespace bp::engine {
namespace {

// A one-section report: page header PH, title T, header H, rows R over a
// table, footer F, page footer PF. Heights in px.
struct Frame {
  int pageHeader = 0, title = 0, header = 0, row = 96, footer = 0, pageFooter = 96;
  int lengthTenths = 2970;
};

class Sample {
 public:
  explicit Sample(const Frame& f) : report("sample") {
    report.page.lengthTenths = f.lengthTenths;
    ph = &report.addBand("PH", BandKind::PageHeader, f.pageHeader);
    title = &report.addBand("T", BandKind::Title, f.title);
    header = &report.addBand("H", BandKind::SubDetailHeader, f.header);
    row = &report.addBand("R", BandKind::SubDetail, f.row);
    footer = &report.addBand("F", BandKind::SubDetailFooter, f.footer);
    pf = &report.addBand("PF", BandKind::PageFooter, f.pageFooter);
    row->headerBand = header;
    row->footerBand = footer;
  }
  std::vector<PagePlan> run() {
    return paginate(report, [this](const Band& b) { return rows.contains(&b) ? rows.at(&b) : 0; });
  }

  Report report;
  Band *ph, *title, *header, *row, *footer, *pf;
  std::map<const Band*, int> rows;
};

// "PH T H R0 R1 | PH R2 F PF" style outline: pages separated by " | ",
// rows by index, the blank row as R_.
std::string outline(const std::vector<PagePlan>& pages) {
  std::string out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p) out += " | ";
    EXPECT_EQ(pages[p].number, static_cast<int>(p) + 1);
    bool first = true;
    for (const BandPlacement& placed : pages[p].bands) {
      if (!first) out += ' ';
      first = false;
      out += placed.band->name();
      if (placed.row >= 0) out += std::to_string(placed.row);
      if (placed.row == kBlankRow) out += '_';
    }
  }
  return out;
}

TEST(PaginatorUnits, RoundingAndConversion) {
  struct Case {
    double in, rounded;
  };
  for (const Case& c : {Case{265.4, 265}, Case{346.6, 347}, Case{63.5, 64}, Case{190.5, 190}, Case{0.5, 0},
                        Case{1.5, 2}, Case{2.49, 2}, Case{7, 7}})
    EXPECT_EQ(roundTenths(c.in), c.rounded) << c.in;
  EXPECT_NEAR(pxToTenths(131), 346.6042, 1e-4);
  EXPECT_NEAR(pxToTenths(70), 185.2083, 1e-4);
  EXPECT_DOUBLE_EQ(tenthsToPx(254), 96);
}

TEST(PaginatorUnits, FooterReserveIsUnroundedSumOfPageFooters) {
  Report report("r");
  report.addBand("PF1", BandKind::PageFooter, 131);
  report.addBand("X", BandKind::Title, 500);
  report.addBand("PF2", BandKind::PageFooter, 1);
  EXPECT_NEAR(footerReserve(report), pxToTenths(132), 1e-9);
  EXPECT_NE(footerReserve(report), roundTenths(footerReserve(report)));
}

TEST(PaginatorUnits, NeededSpaceFollowsLinks) {
  Report report("r");
  Band& heading = report.addBand("Heading", BandKind::SubDetailHeader, 70);
  Band& row = report.addBand("Row", BandKind::SubDetail, 22);
  Band& third = report.addBand("Third", BandKind::SubDetail, 10);
  EXPECT_EQ(neededSpace(heading), 185);
  heading.linkBand = &row;
  EXPECT_EQ(neededSpace(heading), 265);  // 185.2 + 58.2 + 22 = 265.4
  row.linkBand = &third;
  // 185.21 + (58.21 + 26.46 + 10) + 22 = 301.875
  EXPECT_EQ(neededSpace(heading), 302);
  third.linkBand = &heading;  // a loop ends where it started
  EXPECT_EQ(neededSpace(heading), 302);
}

// Rows of 96 px (254 tenths) under a page footer of 96 px: page length
// decides how many rows fit, with the boundary where needed == available.
TEST(PaginatorSpaceCheck, RowsPerPageAtTheBoundary) {
  struct Case {
    int lengthTenths;
    int rows;
    const char* expected;
  };
  const Case cases[] = {
      // 3048 - 254 footer = 2794 = 11 rows exactly: the 11th has needed == available.
      {3048, 11, "R0 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 PF"},
      {3048, 12, "R0 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 PF | R11 PF"},
      // One tenth less: the 11th row moves.
      {3047, 11, "R0 R1 R2 R3 R4 R5 R6 R7 R8 R9 PF | R10 PF"},
  };
  for (const Case& c : cases) {
    Sample s(Frame{.lengthTenths = c.lengthTenths});
    s.rows[s.row] = c.rows;
    EXPECT_EQ(outline(s.run()), c.expected) << c.lengthTenths << " " << c.rows;
  }
}

TEST(PaginatorSpaceCheck, AvailableSpaceIsRoundedBeforeComparing) {
  // Rows of 97 px (256.65 -> 257 tenths) under a footer of 95 px (251.35): after
  // ten rows the position is 2570, and L - 251.35 - 2570 is rounded before the
  // 11th row's 257 are compared with it.
  struct Case {
    int lengthTenths;
    const char* expected;
  };
  const Case cases[] = {
      {3078, "R0 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 PF"},       // 256.65 -> 257: stays
      {3077, "R0 R1 R2 R3 R4 R5 R6 R7 R8 R9 PF | R10 PF"},  // 255.65 -> 256: moves
  };
  for (const Case& c : cases) {
    Sample s(Frame{.row = 97, .pageFooter = 95, .lengthTenths = c.lengthTenths});
    s.rows[s.row] = 11;
    EXPECT_EQ(outline(s.run()), c.expected) << c.lengthTenths;
  }
}

// The statement-like frame: page header 17 px (45 tenths), a 900-px title
// (2381), page footer 131 px (346.60), then a 70-px heading whose section
// has one 22-px row; linked or not to a 22-px band of an earlier section.
TEST(PaginatorSpaceCheck, LinkedHeadingNeeds265) {
  struct Case {
    int lengthTenths;
    bool linked;
    const char* expected;
  };
  const Case cases[] = {
      // 197 left: the heading's own 185 fit, its row does not.
      {2970, false, "PH T H2 PF | PH R20 PF"},
      // 265 needed with the link: heading and row move together.
      {2970, true, "PH T PF | PH H2 R20 PF"},
      {3038, true, "PH T H2 R20 PF"},          // 265.40 left -> 265 == needed
      {3037, true, "PH T PF | PH H2 R20 PF"},  // 264.40 left -> 264
  };
  for (const Case& c : cases) {
    Report report("r");
    report.page.lengthTenths = c.lengthTenths;
    report.addBand("PH", BandKind::PageHeader, 17);
    report.addBand("T", BandKind::Title, 900);
    Band& row1 = report.addBand("R1", BandKind::SubDetail, 22);
    Band& h2 = report.addBand("H2", BandKind::SubDetailHeader, 70);
    Band& row2 = report.addBand("R2", BandKind::SubDetail, 22);
    report.addBand("PF", BandKind::PageFooter, 131);
    row1.printIfEmpty = false;
    row2.headerBand = &h2;
    if (c.linked) h2.linkBand = &row1;
    auto pages = paginate(report, [&](const Band& b) { return &b == &row2 ? 1 : 0; });
    EXPECT_EQ(outline(pages), c.expected) << c.lengthTenths << (c.linked ? " linked" : "");
  }
}

TEST(PaginatorSpaceCheck, TooTallBandRunsOverInsteadOfMoving) {
  struct Case {
    int rowPx;
    const char* expected;
  };
  const Case cases[] = {
      {1200, "T R0 PF"},       // 3175 tenths: taller than the page, stays
      {1100, "T PF | R0 PF"},  // 2910: fits an empty page height, moves
      {1123, "T R0 PF"},       // 2970.6 -> 2971 > 2970: stays
  };
  for (const Case& c : cases) {
    Sample s(Frame{.title = 10, .row = c.rowPx});
    s.rows[s.row] = 1;
    auto pages = s.run();
    EXPECT_EQ(outline(pages), c.expected) << c.rowPx;
    // Where it stays, it starts right below the title (26 tenths); where it
    // moves, at the top of the new page.
    const BandPlacement& placed = pages.size() == 1 ? pages[0].bands[1] : pages[1].bands[0];
    EXPECT_EQ(placed.band, s.row);
    EXPECT_DOUBLE_EQ(placed.y, pages.size() == 1 ? tenthsToPx(26) : 0);
  }
}

TEST(PaginatorSections, RowsBlankRowsAndEmptySections) {
  struct Case {
    int rows;
    bool printIfEmpty;
    const char* expected;
  };
  const Case cases[] = {
      {3, true, "PH T H R0 R1 R2 F PF"},
      {0, true, "PH T H R_ F PF"},
      {0, false, "PH T PF"},
      {2, false, "PH T H R0 R1 F PF"},
  };
  for (const Case& c : cases) {
    Sample s(Frame{.pageHeader = 10, .title = 100, .header = 20, .row = 20, .footer = 20});
    s.rows[s.row] = c.rows;
    s.row->printIfEmpty = c.printIfEmpty;
    EXPECT_EQ(outline(s.run()), c.expected) << c.rows << c.printIfEmpty;
  }
}

TEST(PaginatorSections, SectionsInDeclarationOrderAndZeroHeightBandsSkipped) {
  Report report("r");
  report.addBand("PH", BandKind::PageHeader, 10);
  Band& h1 = report.addBand("H1", BandKind::SubDetailHeader, 20);
  Band& r1 = report.addBand("R1", BandKind::SubDetail, 20);
  Band& f1 = report.addBand("F1", BandKind::SubDetailFooter, 20);
  Band& h2 = report.addBand("H2", BandKind::SubDetailHeader, 20);
  Band& r2 = report.addBand("R2", BandKind::SubDetail, 20);
  Band& f2 = report.addBand("F2", BandKind::SubDetailFooter, 20);
  report.addBand("T", BandKind::Title, 30);
  report.addBand("PF", BandKind::PageFooter, 10);
  r1.headerBand = &h1, r1.footerBand = &f1;
  r2.headerBand = &h2, r2.footerBand = &f2;
  std::map<const Band*, int> rows{{&r1, 2}, {&r2, 1}};
  auto count = [&](const Band& b) { return rows[&b]; };
  EXPECT_EQ(outline(paginate(report, count)), "PH T H1 R10 R11 F1 H2 R20 F2 PF");

  // A hidden section: header and rows of height 0 vanish, the footer stays.
  h2.height = 0;
  r2.height = 0;
  rows[&r2] = 0;
  EXPECT_EQ(outline(paginate(report, count)), "PH T H1 R10 R11 F1 F2 PF");
  auto pages = paginate(report, count);
  // F2 directly below F1: 10 + 30 + 4*20 px, each rounded in tenths.
  const double expectedTenths = roundTenths(pxToTenths(10)) + roundTenths(pxToTenths(30)) +
                                4 * roundTenths(pxToTenths(20));
  EXPECT_DOUBLE_EQ(pages[0].bands[6].y, tenthsToPx(expectedTenths));
}

TEST(PaginatorPages, RowsContinueBelowPageHeaderWithFooterOnEveryPage) {
  // PH 20 px (53 tenths), H 50 px (132), rows 100 px (265), F 300 px (794),
  // PF 100 px (264.58): 2705.42 tenths above the footer on every page.
  Sample s(Frame{.pageHeader = 20, .header = 50, .row = 100, .footer = 300, .pageFooter = 100});
  s.rows[s.row] = 17;
  auto pages = s.run();
  EXPECT_EQ(outline(pages), "PH H R0 R1 R2 R3 R4 R5 R6 R7 R8 PF | PH R9 R10 R11 R12 R13 R14 R15 R16 PF | PH F PF");
  ASSERT_EQ(pages.size(), 3u);
  for (const PagePlan& page : pages) {
    EXPECT_DOUBLE_EQ(page.bands.front().y, 0);
    EXPECT_EQ(page.bands.back().band->name(), "PF");
    EXPECT_DOUBLE_EQ(page.bands.back().y, tenthsToPx(2970 - pxToTenths(100)));
    // A continuing band follows the page header directly.
    EXPECT_DOUBLE_EQ(page.bands[1].y, tenthsToPx(53));
  }
  // Band y: positions in whole tenths, converted back to px.
  EXPECT_DOUBLE_EQ(pages[0].bands[2].y, tenthsToPx(53 + 132));
  EXPECT_DOUBLE_EQ(pages[0].bands[3].y, tenthsToPx(53 + 132 + 265));
}

TEST(PaginatorPages, FirstPageHeaderAndLastPageFooterOptions) {
  struct Case {
    bool firstPageHeader, lastPageFooter;
    const char* expected;
  };
  // 2540 - 254 footer = 2286; PH and T 254 each, rows 1016: the first page
  // header decides whether the second row still fits on page 1.
  const Case cases[] = {
      {true, true, "PH T R0 PF | PH R1 R2 PF"},
      {false, true, "T R0 R1 PF | PH R2 PF"},
      {true, false, "PH T R0 PF | PH R1 R2"},
      {false, false, "T R0 R1 PF | PH R2"},
  };
  for (const Case& c : cases) {
    Sample s(Frame{.pageHeader = 96, .title = 96, .row = 384, .pageFooter = 96, .lengthTenths = 2540});
    s.rows[s.row] = 3;
    s.report.firstPageHeader = c.firstPageHeader;
    s.report.lastPageFooter = c.lastPageFooter;
    EXPECT_EQ(outline(s.run()), c.expected) << c.firstPageHeader << c.lastPageFooter;
  }
}

TEST(PaginatorPages, FooterThatDoesNotFitMovesAsAWhole) {
  // 2540 - 254 footer: 2286 for PH (254) and rows of 508: after 4 rows 0 left.
  Sample s(Frame{.pageHeader = 96, .row = 192, .footer = 10, .pageFooter = 96, .lengthTenths = 2540});
  s.rows[s.row] = 4;
  EXPECT_EQ(outline(s.run()), "PH R0 R1 R2 R3 PF | PH F PF");
  s.rows[s.row] = 3;
  EXPECT_EQ(outline(s.run()), "PH R0 R1 R2 F PF");
}

TEST(PaginatorPages, ReportPrintIfEmptyOffPrintsNothing) {
  Sample s(Frame{.title = 50});
  s.rows[s.row] = 2;
  s.report.printIfEmpty = false;
  EXPECT_TRUE(s.run().empty());
}

TEST(PaginatorPages, ZeroHeightPageFrameBandsAreNotPlaced) {
  Sample s(Frame{.pageHeader = 0, .title = 50, .pageFooter = 0});
  s.rows[s.row] = 1;
  EXPECT_EQ(outline(s.run()), "T R0");
}

}  // namespace
}  // namespace bp::engine
