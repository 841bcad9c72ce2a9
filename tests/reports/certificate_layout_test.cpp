// How the certificate falls onto pages: where its bands and elements stand,
// page breaks by the number of holdings, the page-number footer of the two
// passes, and the paragraph and table texts as laid out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "certificate_fixture.h"
#include "engine/picture.h"
#include "text/measure.h"

namespace bp::doctest::cert {
namespace {

constexpr double kFooterTop = 1123 - 131;  // the page footer sits at the bottom of the sheet
constexpr double kRowsTop = 8 + 336 + 36;  // first row: page header, title, heading

std::vector<std::string> bandsOf(const engine::Page& page) {
  std::vector<std::string> out;
  for (const engine::PlacedBand& b : page.bands) out.push_back(b.name);
  return out;
}

// Item names of one band on a page, in paint order (its first placement).
std::vector<std::string> paintOrder(const engine::Page& page, const std::string& band) {
  std::vector<std::string> out;
  for (const engine::PlacedBand& b : page.bands) {
    if (b.name != band) continue;
    for (const engine::Item* item : itemsOf(page, b)) out.push_back(item->name);
    break;
  }
  return out;
}

TEST_F(CertificateTest, ElementsStandWhereTheTemplatePutsThem) {
  const engine::PageStore store = prepare(withHeader(holdings(1)));
  ASSERT_EQ(store.pages.size(), 1u);
  EXPECT_EQ(store.title, "开放式基金 对账单");
  const engine::Page& page = store.pages[0];
  struct Expected {
    const char* name;
    double x, y, w, h;
  };
  const Expected expected[] = {
      {"QRImage1", 11, 13, 230, 57},
      {"QRLabel27", 11, 96, 788, 27},
      {"QRLabel3", 11, 125, 788, 27},
      {"LabCustName", 36, 174, 726, 16},
      {"QRLabel18", 36, 194, 726, 16},
      {"QRRichText1", 36, 217, 726, 117},
      {"QRShape30", 23, 344, 227, 36},
      {"QRLabel20", 25, 348, 222, 14},
      {"QRLabel4", 25, 362, 222, 16},
      {"QRShape1", 673, 344, 99, 36},
      {"QRShape10", 23, kRowsTop - 1, 227, 23},
      {"QRShape16", 514, kRowsTop - 1, 160, 23},
      {"QRDBText4", 252, kRowsTop + 4, 160, 14},
      {"QRDBText1", 677, kRowsTop + 4, 91, 14},
      {"QRShape18", 23, kRowsTop + 22 - 1, 749, 1},
      {"QRLabel1", 39, kRowsTop + 22 + 37, 33, 16},
      {"QRLabel11", 67, kRowsTop + 22 + 37, 19, 16},
      {"QRLabel13", 39, kRowsTop + 22 + 142, 590, 16},
      {"QRImage2", 504, kFooterTop, 190, 120},
      {"qrsysdt1", 348, kFooterTop + 89, 37, 13},
      {"QRLabel21", 422, kFooterTop + 89, 29, 13},
  };
  for (const Expected& e : expected) {
    const engine::Item* item = named(page, e.name);
    ASSERT_TRUE(item) << e.name;
    EXPECT_NEAR(item->x, e.x, 0.01) << e.name;
    EXPECT_NEAR(item->y, e.y, 0.5) << e.name;  // bands advance in whole tenths of a millimetre
    EXPECT_NEAR(item->w, e.w, 0.01) << e.name;
    EXPECT_NEAR(item->h, e.h, 0.01) << e.name;
  }
  // The auto-size labels of the page-number footer keep their left edges and
  // come out at the template's design widths.
  for (const auto& [name, left, width] :
       {std::tuple{"QRLabel19", 332.0, 13.0}, {"QRLabel15", 388.0, 31.0}, {"QRLabel41", 455.0, 13.0}}) {
    const engine::Item* item = named(page, name);
    ASSERT_TRUE(item) << name;
    EXPECT_NEAR(item->x, left, 0.01) << name;
    EXPECT_NEAR(item->w, width, 0.01) << name;
  }
}

TEST_F(CertificateTest, PicturesAndFills) {
  const engine::PageStore store = prepare(withHeader(holdings(1)));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  // The logo is centred in its box, the seal starts at its box's corner.
  const engine::Item* logo = named(page, "QRImage1");
  const engine::Item* seal = named(page, "QRImage2");
  ASSERT_TRUE(logo && logo->picture && seal && seal->picture);
  EXPECT_EQ(logo->picture->width(), 201);
  EXPECT_EQ(logo->picture->height(), 40);
  EXPECT_NEAR(logo->pictureX, 11 + (230 - 201) / 2.0, 0.5);
  EXPECT_NEAR(logo->pictureY, 13 + (57 - 40) / 2.0, 0.5);
  EXPECT_EQ(seal->picture->width(), 190);
  EXPECT_EQ(seal->picture->height(), 120);
  EXPECT_NEAR(seal->pictureX, 504, 0.01);
  EXPECT_NEAR(seal->pictureY, seal->y, 0.01);

  struct Style {
    const char* name;
    std::optional<engine::Rgb> fill;
    const char* face;
    int px;
    engine::Align align;
  };
  using engine::Align;
  const Style styles[] = {
      {"QRShape30", engine::kScrollBar, "", 0, Align::Left},
      {"QRLabel22", engine::kScrollBar, "宋体", 12, Align::Center},
      {"QRLabel5", engine::kScrollBar, "Times New Roman", 12, Align::Center},
      {"QRShape12", engine::kWhite, "", 0, Align::Left},
      {"QRDBText2", engine::kWhite, "宋体", 11, Align::Center},
      {"QRDBText5", engine::kWhite, "宋体", 11, Align::Right},
      {"QRDBText1", engine::kWhite, "宋体", 11, Align::Center},
      {"QRRichText1", std::nullopt, "宋体", 14, Align::Left},
      {"QRLabel27", engine::kWhite, "宋体", 19, Align::Center},
      {"LabCustName", engine::kWhite, "宋体", 15, Align::Left},
      {"QRLabel9", engine::kWhite, "宋体", 12, Align::Left},
      {"QRLabel21", engine::kWhite, "宋体", 12, Align::Center},
  };
  for (const Style& s : styles) {
    const engine::Item* item = named(page, s.name);
    ASSERT_TRUE(item) << s.name;
    EXPECT_EQ(item->fill, s.fill) << s.name;
    EXPECT_EQ(item->align, s.align) << s.name;
    if (s.px == 0) continue;
    EXPECT_EQ(item->font.family, s.face) << s.name;
    EXPECT_EQ(item->font.px, s.px) << s.name;
    EXPECT_FALSE(item->font.bold) << s.name;
  }
}

TEST_F(CertificateTest, BandsPrintTheirElementsInTheirOwnOrder) {
  const engine::PageStore store = prepare(withHeader(holdings(1)));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  using V = std::vector<std::string>;
  EXPECT_EQ(paintOrder(page, "QRBand2"),
            (V{"LabCustName", "QRLabel27", "QRLabel3", "QRLabel18", "QRRichText1", "QRImage1"}));
  EXPECT_EQ(paintOrder(page, "QRBand3"),
            (V{"QRShape30", "QRLabel20", "QRShape32", "QRLabel22", "QRShape33", "QRLabel23", "QRShape36", "QRLabel26",
               "QRLabel4", "QRLabel5", "QRLabel6", "QRLabel7", "QRShape1", "QRLabel16", "QRLabel17"}));
  EXPECT_EQ(paintOrder(page, "QRBand4"), (V{"QRShape10", "QRShape13", "QRShape12", "QRShape16", "QRDBText2",
                                            "QRDBText4", "QRDBText5", "QRDBText8", "QRShape2", "QRDBText1"}));
  EXPECT_EQ(paintOrder(page, "QRBand5"),
            (V{"QRShape18", "QRLabel1", "QRLabel8", "QRLabel9", "QRLabel10", "QRLabel13", "QRLabel12", "QRLabel11"}));
  EXPECT_EQ(paintOrder(page, "QRBand9"),
            (V{"QRLabel15", "qrsysdt1", "QRLabel19", "QRLabel21", "QRLabel41", "QRImage2"}));
}

TEST_F(CertificateTest, HoldingValuesPrintAsTheFileCarriesThem) {
  const engine::PageStore store = prepare(withHeader(holdings(3)));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  const std::vector<Placement> rows = placements(store, "QRBand4");
  ASSERT_EQ(rows.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    const std::string n = std::to_string(r + 1);
    EXPECT_NEAR(rows[r].band.y, kRowsTop + 22 * r, 0.5);
    const std::vector<const engine::Item*> items = itemsOf(page, rows[r].band);
    struct Cell {
      const char* name;
      std::string text;
      double left, width;
      bool right;  // right-aligned, else centred
    };
    const Cell cells[] = {{"QRDBText2", "澄岳成长" + n + "号", 26, 221, false},
                          {"QRDBText4", n + "0000.00", 252, 160, true},
                          {"QRDBText5", "1.0" + n + "00", 417, 94, true},
                          {"QRDBText8", n + "0100.50", 517, 155, true},
                          {"QRDBText1", "人民币", 677, 91, false}};
    for (const Cell& c : cells) {
      const engine::Item* item = named(items, c.name);
      ASSERT_TRUE(item) << c.name << " row " << n;
      EXPECT_EQ(shown(item), c.text) << c.name;
      ASSERT_EQ(item->lines.size(), 1u) << c.name;
      const engine::TextLine& line = item->lines[0];
      const double w = text::textWidth(line.font, line.text);
      const double expected = c.right ? c.left + c.width : c.left + c.width / 2;
      EXPECT_NEAR(c.right ? line.x + w : line.x + w / 2, expected, 0.5) << c.name;
    }
  }
}

TEST_F(CertificateTest, SalutationsAndParagraphAsLaidOut) {
  const engine::PageStore store = prepare(withHeader(holdings(1)));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  EXPECT_EQ(shown(named(page, "LabCustName")), "致：李四 女士/先生：");
  ASSERT_TRUE(named(page, "QRLabel18"));
  EXPECT_EQ(utf8(named(page, "QRLabel18")->text), "To: Mr./Mrs. Li Si ");
  const engine::Item* rich = named(page, "QRRichText1");
  ASSERT_TRUE(rich);
  // Two paragraphs of two lines or more each, all inside the 117-px box.
  ASSERT_GE(rich->lines.size(), 4u);
  std::string all;
  for (const engine::TextLine& line : rich->lines) {
    all += utf8(line.text);
    EXPECT_GE(line.x, 36 - 0.01);
    EXPECT_LE(line.baseline, rich->y + rich->h + 0.01);
    EXPECT_EQ(line.font.px, 14);
  }
  EXPECT_EQ(utf8(rich->lines[0].text).rfind("　　兹证明截至2008年6月30日李四", 0), 0u);
  EXPECT_NE(all.find("　　This is to certify that on 2008-6-30,"), std::string::npos);
  EXPECT_NE(all.find("Is as follows:"), std::string::npos);
  EXPECT_NE(shown(named(page, "QRLabel8")).find("本证明仅向上述基金账户持有人出具"), std::string::npos);
}

struct BreakCase {
  int holdings;
  std::vector<int> rowsPerPage;  // rows of QRBand4 on each page
  int declarationsPage;
};

class CertificatePages : public CertificateTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(CertificatePages, RowsAndDeclarationsFallOntoPages) {
  const BreakCase& c = GetParam();
  const engine::PageStore store = prepare(withHeader(holdings(c.holdings)));
  ASSERT_EQ(store.pages.size(), c.rowsPerPage.size());
  for (std::size_t i = 0; i < store.pages.size(); ++i) {
    const engine::Page& page = store.pages[i];
    EXPECT_EQ(page.number, static_cast<int>(i + 1));
    int rows = 0;
    for (const engine::PlacedBand& b : page.bands) rows += b.name == "QRBand4";
    EXPECT_EQ(rows, c.rowsPerPage[i]) << "page " << i + 1;
    // Every page: page header at the top, page footer with the seal at the bottom.
    ASSERT_FALSE(page.bands.empty());
    EXPECT_EQ(page.bands.front().name, "QRBand1");
    EXPECT_NEAR(page.bands.front().y, 0, 0.01);
    EXPECT_EQ(page.bands.back().name, "QRBand9");
    EXPECT_NEAR(page.bands.back().y, kFooterTop, 0.5);
    EXPECT_TRUE(named(page, "QRImage2"));
  }
  // Title and heading once, on page 1; declarations where the case says.
  EXPECT_EQ(placements(store, "QRBand2").size(), 1u);
  const std::vector<Placement> heading = placements(store, "QRBand3");
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0].page, 1);
  const std::vector<Placement> declarations = placements(store, "QRBand5");
  ASSERT_EQ(declarations.size(), 1u);
  EXPECT_EQ(declarations[0].page, c.declarationsPage);
  // Rows that continue on page 2 follow the page header directly.
  if (store.pages.size() > 1) {
    const std::vector<std::string> names = bandsOf(store.pages[1]);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(store.pages[1].bands[1].name, c.rowsPerPage[1] > 0 ? "QRBand4" : "QRBand5");
    EXPECT_NEAR(store.pages[1].bands[1].y, 8, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Holdings, CertificatePages,
                         ::testing::Values(BreakCase{1, {1}, 1}, BreakCase{19, {19}, 1}, BreakCase{20, {20, 0}, 2},
                                           BreakCase{27, {27, 0}, 2}, BreakCase{28, {27, 1}, 2},
                                           BreakCase{40, {27, 13}, 2}),
                         [](const auto& info) { return "Holdings" + std::to_string(info.param.holdings); });

TEST_F(CertificateTest, NoHoldingsPrintOneBlankRow) {
  const engine::PageStore store = prepare(withHeader({}));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  EXPECT_EQ(bandsOf(page),
            (std::vector<std::string>{"QRBand1", "QRBand2", "QRBand3", "QRBand4", "QRBand5", "QRBand9"}));
  const std::vector<Placement> rows = placements(store, "QRBand4");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<const engine::Item*> items = itemsOf(page, rows[0].band);
  for (const char* box : {"QRShape10", "QRShape12", "QRShape13", "QRShape16", "QRShape2"})
    EXPECT_TRUE(named(items, box)) << box;
  for (const char* text : {"QRDBText2", "QRDBText4", "QRDBText5", "QRDBText8", "QRDBText1"}) {
    const engine::Item* item = named(items, text);
    ASSERT_TRUE(item) << text;
    EXPECT_EQ(item->text, "") << text;
  }
}

TEST_F(CertificateTest, PageCountIsZeroWhilePreparingAndTheTotalAfterwards) {
  const engine::PageStore first = prepare(withHeader(holdings(28)));
  ASSERT_EQ(first.pages.size(), 2u);
  for (const engine::Page& page : first.pages) EXPECT_EQ(shown(named(page, "QRLabel21")), "0");

  doc.TotalPages = static_cast<int>(first.pages.size());
  const engine::PageStore second = engine::previewPass(doc);
  ASSERT_EQ(second.pages.size(), 2u);
  for (const engine::Page& page : second.pages) {
    EXPECT_EQ(shown(named(page, "qrsysdt1")), std::to_string(page.number));
    EXPECT_EQ(shown(named(page, "QRLabel21")), "2");
    EXPECT_EQ(shown(named(page, "QRLabel19")), "第");
    EXPECT_EQ(shown(named(page, "QRLabel15")), "页,共");
    EXPECT_EQ(shown(named(page, "QRLabel41")), "页");
  }

  // Apart from the page count, both passes give the same pages.
  for (std::size_t p = 0; p < 2; ++p) {
    const engine::Page& a = first.pages[p];
    const engine::Page& b = second.pages[p];
    ASSERT_EQ(a.bands.size(), b.bands.size());
    for (std::size_t i = 0; i < a.bands.size(); ++i) {
      EXPECT_EQ(a.bands[i].name, b.bands[i].name);
      EXPECT_DOUBLE_EQ(a.bands[i].y, b.bands[i].y);
    }
    ASSERT_EQ(a.items.size(), b.items.size());
    for (std::size_t i = 0; i < a.items.size(); ++i) {
      EXPECT_EQ(a.items[i].name, b.items[i].name);
      EXPECT_DOUBLE_EQ(a.items[i].x, b.items[i].x);
      EXPECT_DOUBLE_EQ(a.items[i].y, b.items[i].y);
      EXPECT_DOUBLE_EQ(a.items[i].w, b.items[i].w);
      if (a.items[i].name != "QRLabel21") {
        EXPECT_EQ(a.items[i].text, b.items[i].text) << a.items[i].name;
      }
    }
  }
}

}  // namespace
}  // namespace bp::doctest::cert
