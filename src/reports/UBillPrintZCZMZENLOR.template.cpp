// The certificate's template: band by band, its elements in print order
// (every box before the texts that stand on it). Positions are px at 96 dpi
// within the band; fonts are face and character height in px.
#include <optional>

#include "engine/template_table.h"
#include "reports/UBillPrintZCZMZENLOR.h"

namespace bp::reports {

namespace {

using engine::kScrollBar;
using engine::kWhite;

}  // namespace

// Page header and title band: logo, the title in both languages, the two
// salutations and the certifying paragraph.
void TFrmBillPrintZCZMZENLOR::declareTitle() {
  using enum engine::ElementKind;
  using enum engine::Align;

  addBand("QRBand1", engine::BandKind::PageHeader, 8);

  engine::Band& title = addBand("QRBand2", engine::BandKind::Title, 336);
  // clang-format off
  engine::addElements(title, {
      // name          kind      left  top  width height text                           face    px  bold   align   auto   fill
      {"LabCustName", Label,     36, 166,  726,   16, "LabCustName",                 "宋体", 15, false, Left,   false, kWhite},
      {"QRLabel27",   Label,     11,  88,  788,   27, "基金账户余额证明",            "宋体", 19, false, Center, false, kWhite},
      {"QRLabel3",    Label,     11, 117,  788,   27, "Certificate of Fund Account", "宋体", 19, false, Center, false, kWhite},
      {"QRLabel18",   Label,     36, 186,  726,   16, "QRLabel18",                   "宋体", 15, false, Left,   false, kWhite},
      {"QRRichText1", RichText,  36, 209,  726,  117, "",                            "宋体", 14, false, Left,   false},
      {"QRImage1",    Picture,   11,   5,  230,   57, "", "", 0, false, Left, false, std::nullopt, engine::kBlack, "", true},
  });
  // clang-format on
}

// The holdings table: heading cells, one row per holding, and the closing
// rule with the declarations under it.
void TFrmBillPrintZCZMZENLOR::declareHoldings() {
  using enum engine::ElementKind;
  using enum engine::Align;
  constexpr const char* song = "宋体";
  constexpr const char* times = "Times New Roman";

  engine::Band& heading = addBand("QRBand3", engine::BandKind::SubDetailHeader, 36);
  // clang-format off
  engine::addElements(heading, {
      // name        kind   left top width height text                    face   px  bold   align   auto   fill
      {"QRShape30", Box,    23,  0, 227, 36, "",                       "",    0,  false, Left,   false, kScrollBar},
      {"QRLabel20", Label,  25,  4, 222, 14, "基金名称",               song,  12, false, Center, false, kScrollBar},
      {"QRShape32", Box,   249,  0, 166, 36, "",                       "",    0,  false, Left,   false, kScrollBar},
      {"QRLabel22", Label, 252,  4, 160, 14, "持有基金单位（份）",     song,  12, false, Center, false, kScrollBar},
      {"QRShape33", Box,   414,  0, 101, 36, "",                       "",    0,  false, Left,   false, kScrollBar},
      {"QRLabel23", Label, 417,  4,  96, 14, "单位净值",               song,  12, false, Center, false, kScrollBar},
      {"QRShape36", Box,   514,  0, 160, 36, "",                       "",    0,  false, Left,   false, kScrollBar},
      {"QRLabel26", Label, 518,  4, 153, 14, "总值",                   song,  12, false, Center, false, kScrollBar},
      {"QRLabel4",  Label,  25, 18, 222, 16, "Name of Fund",           times, 12, false, Center, false, kScrollBar},
      {"QRLabel5",  Label, 252, 18, 160, 16, "No. of Fund Units Held", times, 12, false, Center, false, kScrollBar},
      {"QRLabel6",  Label, 417, 18,  96, 16, "NAV Per Unit",           times, 12, false, Center, false, kScrollBar},
      {"QRLabel7",  Label, 518, 18, 153, 16, "Total Value",            times, 12, false, Center, false, kScrollBar},
      {"QRShape1",  Box,   673,  0,  99, 36, "",                       "",    0,  false, Left,   false, kScrollBar},
      {"QRLabel16", Label, 678,  4,  89, 14, "币种",                   song,  12, false, Center, false, kScrollBar},
      {"QRLabel17", Label, 678, 18,  89, 16, "Currency",               times, 12, false, Center, false, kScrollBar},
  });
  // clang-format on

  engine::Band& rows = addBand("QRBand4", engine::BandKind::SubDetail, 22);
  // clang-format off
  engine::addElements(rows, {
      // name        kind      left top width height text face px  bold   align   auto   fill
      {"QRShape10", Box,       23, -1, 227, 23, "", "",   0,  false, Left,   false, kWhite},
      {"QRShape13", Box,      414, -1, 101, 23, "", "",   0,  false, Left,   false, kWhite},
      {"QRShape12", Box,      249, -1, 166, 23, "", "",   0,  false, Left,   false, kWhite},
      {"QRShape16", Box,      514, -1, 160, 23, "", "",   0,  false, Left,   false, kWhite},
      {"QRDBText2", DataText,  26,  4, 221, 14, "", song, 11, false, Center, false, kWhite},
      {"QRDBText4", DataText, 252,  4, 160, 14, "", song, 11, false, Right,  false, kWhite},
      {"QRDBText5", DataText, 417,  4,  94, 14, "", song, 11, false, Right,  false, kWhite},
      {"QRDBText8", DataText, 517,  4, 155, 14, "", song, 11, false, Right,  false, kWhite},
      {"QRShape2",  Box,      673, -1,  99, 23, "", "",   0,  false, Left,   false, kWhite},
      {"QRDBText1", DataText, 677,  4,  91, 14, "", song, 11, false, Center, false, kWhite},
  });
  // clang-format on

  // The numbering of a declaration is followed by a tab, which the label
  // prints as it is (no tab stop).
  engine::Band& declarations = addBand("QRBand5", engine::BandKind::SubDetailFooter, 178);
  // clang-format off
  engine::addElements(declarations, {
      // name        kind  left  top width height text
      {"QRShape18", Box,    23,  -1, 749,  1, "", "", 0, false, Left, false, kWhite},
      {"QRLabel1",  Label,  39,  37,  33, 16, "声明", song, 12, false, Left, false, kWhite},
      {"QRLabel8",  Label,  39,  57, 590, 16,
       "一、\t本证明仅向上述基金账户持有人出具，并经基金账户持有人确认用于合法的目的。", song, 12, false, Left, false, kWhite},
      {"QRLabel9",  Label,  39,  79, 590, 16,
       "二、\t本证明仅证明基金账户在上述截止日期的余额情况，并不构成持有基金的权利凭证。", song, 12, false, Left, false, kWhite},
      {"QRLabel10", Label,  39, 100, 590, 16,
       "三、\t本证明不构成本基金管理公司的任何保证、承诺或义务。", song, 12, false, Left, false, kWhite},
      {"QRLabel13", Label,  39, 142, 590, 16,
       "五、\t本基金管理公司对本证明内容拥有最终解释权。", song, 12, false, Left, false, kWhite},
      {"QRLabel12", Label,  39, 120, 590, 16,
       "四、\t对本证明的任何添加、删减或涂改均使本证明无效。", song, 12, false, Left, false, kWhite},
      // After "声明": its white box covers the right end of that label's box.
      {"QRLabel11", Label,  67,  37,  19, 16, "：", song, 12, false, Left, false, kWhite},
  });
  // clang-format on

  rows.headerBand = &heading;
  rows.footerBand = &declarations;
  rows.printIfEmpty = true;
}

// Page footer: the page-number footer and the seal.
void TFrmBillPrintZCZMZENLOR::declareFooters() {
  using enum engine::ElementKind;
  using enum engine::Align;

  engine::Band& footer = addBand("QRBand9", engine::BandKind::PageFooter, 131);
  // clang-format off
  engine::addElements(footer, {
      // name        kind        left top width height text            face    px  bold   align   auto   fill
      {"QRLabel15", Label,       388, 89,  31,  13, "页,共",         "宋体", 12, false, Left,   true,  kWhite},
      {"qrsysdt1",  PageNumber,  348, 89,  37,  13, "",              "宋体", 12, false, Center, false, kWhite},
      {"QRLabel19", Label,       332, 89,  13,  13, "第",            "宋体", 12, false, Left,   true,  kWhite},
      {"QRLabel21", Label,       422, 89,  29,  13, "labPageCount",  "宋体", 12, false, Center, false, kWhite},
      {"QRLabel41", Label,       455, 89,  13,  13, "页",            "宋体", 12, false, Left,   true,  kWhite},
      {"QRImage2",  Picture,     504,  0, 190, 120, "",              "",      0, false, Left,   false},
  });
  // clang-format on
}

}  // namespace bp::reports
