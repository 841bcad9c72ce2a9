// The confirmation's template: band by band, its elements in print order
// (every box before the texts that stand on it). Positions are px at 96 dpi
// within the band; fonts are face and character height in px.
#include <optional>
#include <string>

#include "data/issuer.h"
#include "engine/template_table.h"
#include "reports/UBillPrintKHZENLOR.h"

namespace bp::reports {

using engine::Align;
using engine::ElementKind;
namespace issuer = data::issuer;

namespace {

constexpr ElementKind kLabel = ElementKind::Label;
constexpr ElementKind kData = ElementKind::DataText;
constexpr ElementKind kBox = ElementKind::Box;
constexpr ElementKind kLine = ElementKind::HorLine;
constexpr ElementKind kPageNo = ElementKind::PageNumber;
constexpr Align kLeft = Align::Left;
constexpr Align kRight = Align::Right;
constexpr Align kCenter = Align::Center;
constexpr bool kBold = true;
constexpr bool kAuto = true;
const std::optional<engine::Rgb> kW = engine::kWhite;
const std::optional<engine::Rgb> kG = engine::kScrollBar;
constexpr const char* kSong = "宋体";
constexpr const char* kNewSong = "新宋体";

}  // namespace

void TFrmBillPrintKHZENLOR::declareBands() {
  addBand("QRBand1", engine::BandKind::PageHeader, 67);  // a spacer without elements
  addBand("QRBand3", engine::BandKind::Title, 402);
  engine::Band& heading = addBand("QRBand2", engine::BandKind::SubDetailHeader, kHeadingBandHeight);
  engine::Band& row = addBand("QRBand7", engine::BandKind::SubDetail, kRowBandHeight);
  engine::Band& notes = addBand("QRBand8", engine::BandKind::SubDetailFooter, 126);
  addBand("QRBand9", engine::BandKind::PageFooter, 163);
  row.headerBand = &heading;
  row.footerBand = &notes;
  row.printIfEmpty = true;
}

// Mailing block, change-of-address coupon, heading and the particulars grid.
// Each box comes before the labels that lie on it.
void TFrmBillPrintKHZENLOR::declareTitleBand(engine::Band& band) {
  const std::string contactChange =
      std::string("若对账单寄送地址等联系方式变动，请及时通过销售机构网点，澄岳公司网站，澄岳公司客户服务电话") +
      issuer::kHotline + "进行更新，";
  const std::string sendTo = std::string("或填写右上各栏，沿此虚线剪下，寄往：") + issuer::kPostalAddress +
                             "澄岳基金客户服务部（邮编：" + issuer::kPostcode + "）";
  // clang-format off
  engine::addElements(band, {
      // name           kind    left top  width height text                                    face      px bold   align   auto   fill
      {"QRLabel13",     kLabel, 402, 20,  257, 14, "基金账号：__________________________",      kNewSong, 12, false, kLeft,   false, kW},
      {"LabZipCode",    kLabel, 49,  28,  81,  17, "LabZipCode",                                kNewSong, 15, false, kLeft,   kAuto, kW},
      {"QRLabel14",     kLabel, 402, 38,  257, 14, "开户证件号码：______________________",      kNewSong, 12, false, kLeft,   false, kW},
      {"LabAddress1",   kLabel, 49,  48,  89,  17, "LabAddress1",                               kNewSong, 15, false, kLeft,   kAuto, kW},
      {"QRLabel11",     kLabel, 402, 57,  257, 14, "变更后邮编：________________________",      kNewSong, 12, false, kLeft,   false, kW},
      {"LabAddress2",   kLabel, 49,  68,  89,  17, "LabAddress2",                               kNewSong, 15, false, kLeft,   kAuto, kW},
      {"QRLabel12",     kLabel, 402, 75,  257, 14, "变更后地址：________________________",      kNewSong, 12, false, kLeft,   false, kW},
      {"LabAddress3",   kLabel, 49,  88,  89,  17, "LabAddress3",                               kNewSong, 15, false, kLeft,   kAuto, kW},
      {"QRLabel1",      kLabel, 402, 93,  257, 14, "____________________________________",      kNewSong, 12, false, kLeft,   false, kW},
      {"LabSJRName1",   kLabel, 49,  108, 89,  17, "LabSJRName1",                               kNewSong, 15, false, kLeft,   kAuto, kW},
      {"QRLabel15",     kLabel, 402, 112, 257, 14, "联系电话：__________________________",      kNewSong, 12, false, kLeft,   false, kW},
      {"LabSJRName2",   kLabel, 49,  127, 89,  17, "LabSJRName2",                               kNewSong, 15, false, kLeft,   kAuto, kW},
      {"QRLabel16",     kLabel, 402, 130, 257, 14, "投资人签名：_______   ____年__月__日",    kNewSong, 12, false, kLeft,   false, kW},
      {"line1",         kLine,  8,   161, 791, 1},
      {"QRLabel17",     kLabel, 37,  171, 629, 14, contactChange.c_str(),                      kSong,    11, false, kLeft,   false, kW},
      {"QRLabel18",     kLabel, 37,  187, 629, 14, sendTo.c_str(),                             kSong,    11, false, kLeft,   false, kW},
      {"QRLabel27",     kLabel, 44,  230, 664, 27, "基金账户确认书",                            kSong,    24, kBold, kCenter, false, kW},
      // Particulars grid, row 1.
      {"QRShape26",     kBox,   39,  304, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape27",     kBox,   163, 304, 193, 20, "", "", 0, false, kLeft, false, kW},
      {"QRShape8",      kBox,   355, 304, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape7",      kBox,   479, 304, 243, 20, "", "", 0, false, kLeft, false, kW},
      {"LabFundAcco",   kLabel, 169, 307, 182, 14, "LabFundAcco",                               kNewSong, 13, false, kLeft,   false, kW},
      {"QRLabel7",      kLabel, 367, 307, 87,  14, "证件类型：",                                kNewSong, 13, false, kLeft,   false, kG},
      {"TestFundAcco",  kLabel, 51,  308, 86,  14, "基金账号：",                                kNewSong, 13, false, kLeft,   false, kG},
      {"LabIdType",     kLabel, 483, 308, 234, 14, "LabIdType",                                 kNewSong, 13, false, kLeft,   false, kW},
      // Row 2.
      {"QRShape28",     kBox,   39,  323, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape37",     kBox,   163, 323, 193, 20, "", "", 0, false, kLeft, false, kW},
      {"QRShape6",      kBox,   355, 323, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape5",      kBox,   479, 323, 243, 20, "", "", 0, false, kLeft, false, kW},
      {"TestCustName",  kLabel, 51,  326, 85,  14, "投资者名称：",                              kNewSong, 13, false, kLeft,   kAuto, kG},
      {"LabId",         kLabel, 483, 326, 234, 14, "LabId",                                     kNewSong, 13, false, kLeft,   false, kW},
      {"LabCustName",   kLabel, 169, 327, 182, 14, "LabCustName",                               kNewSong, 13, false, kLeft,   false, kW},
      {"QRLabel9",      kLabel, 367, 327, 87,  14, "证件号码：",                                kNewSong, 13, false, kLeft,   false, kG},
      // Row 3.
      {"QRShape1",      kBox,   39,  342, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape3",      kBox,   163, 342, 193, 20, "", "", 0, false, kLeft, false, kW},
      {"QRShape9",      kBox,   355, 342, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape11",     kBox,   479, 342, 243, 20, "", "", 0, false, kLeft, false, kW},
      {"QRLabel3",      kLabel, 51,  345, 85,  14, "投资者类别：",                              kNewSong, 13, false, kLeft,   kAuto, kG},
      {"QRLabel19",     kLabel, 367, 345, 87,  14, "联系电话：",                                kNewSong, 13, false, kLeft,   false, kG},
      {"LabCustType",   kLabel, 169, 346, 182, 14, "LabCustType",                               kNewSong, 13, false, kLeft,   false, kW},
      {"LabPhone",      kLabel, 483, 346, 234, 14, "LabPhone",                                  kNewSong, 13, false, kLeft,   false, kW},
      // Row 4.
      {"QRShape2",      kBox,   39,  361, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape4",      kBox,   163, 361, 193, 20, "", "", 0, false, kLeft, false, kW},
      {"QRShape10",     kBox,   355, 361, 125, 20, "", "", 0, false, kLeft, false, kG},
      {"QRShape12",     kBox,   479, 361, 243, 20, "", "", 0, false, kLeft, false, kW},
      {"LabOpenDate",   kLabel, 169, 364, 182, 14, "LabOpenDate",                               kNewSong, 13, false, kLeft,   false, kW},
      {"LabAgency",     kLabel, 483, 364, 234, 14, "LabAgency",                                 kNewSong, 13, false, kLeft,   false, kW},
      {"QRLabel4",      kLabel, 52,  365, 86,  14, "开户日期：",                                kNewSong, 13, false, kLeft,   false, kG},
      {"QRLabel20",     kLabel, 367, 365, 87,  14, "办理机构：",                                kNewSong, 13, false, kLeft,   false, kG},
  });
  // clang-format on
}

// Heading of the transactions table and the row band with its two two-row cells.
void TFrmBillPrintKHZENLOR::declareTransactionBands(engine::Band& heading, engine::Band& row) {
  // clang-format off
  engine::addElements(heading, {
      // name           kind    left top width height text                 face      px bold   align  auto   fill
      {"QRLabel2",      kLabel, 1,   20, 438, 15, "     基金交易明细",       kSong,    13, kBold, kLeft, false, kW},
      {"LabDate",       kLabel, 471, 21, 0,   13, "LabDate",               kSong,    12, false, kLeft, kAuto, kW},
      {"QRShape13",     kBox,   39,  50, 53,  36, "", "", 0, false, kLeft, false, kG},
      {"QRShape14",     kBox,   91,  50, 71,  36, "", "", 0, false, kLeft, false, kG},
      {"QRShape20",     kBox,   161, 50, 97,  36, "", "", 0, false, kLeft, false, kG},
      {"QRShape21",     kBox,   257, 50, 100, 36, "", "", 0, false, kLeft, false, kG},
      {"QRShape15",     kBox,   356, 50, 55,  36, "", "", 0, false, kLeft, false, kG},
      {"QRShape16",     kBox,   410, 50, 67,  36, "", "", 0, false, kLeft, false, kG},
      {"QRShape17",     kBox,   476, 50, 105, 36, "", "", 0, false, kLeft, false, kG},
      {"QRShape19",     kBox,   580, 50, 83,  36, "", "", 0, false, kLeft, false, kG},
      {"QRShape18",     kBox,   662, 50, 59,  36, "", "", 0, false, kLeft, false, kG},
      {"QRLabel31",     kLabel, 273, 59, 67,  16, "申请金/份额",            kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel24",     kLabel, 41,  60, 49,  14, "确认日期",               kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel25",     kLabel, 103, 60, 49,  14, "业务类型",               kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel29",     kLabel, 187, 60, 49,  14, "基金名称",               kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel26",     kLabel, 359, 60, 49,  14, "成交价格",               kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel28",     kLabel, 424, 60, 37,  14, "手续费",                 kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel36",     kLabel, 499, 60, 67,  14, "成交金/份额",            kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel37",     kLabel, 597, 60, 49,  14, "销售机构",               kNewSong, 12, false, kLeft, kAuto, kG},
      {"QRLabel6",      kLabel, 679, 60, 25,  14, "币种",                   kNewSong, 12, false, kLeft, kAuto, kG},
  });
  // clang-format on
  // Columns are bound by the fill, with the table.
  // clang-format off
  engine::addElements(row, {
      // name           kind   left top width height text face      px bold   align    auto   fill
      {"QRShape53",     kBox,  39,  0,  53,  30, "", "", 0, false, kLeft, false, kW},
      {"QRShape54",     kBox,  91,  0,  71,  30, "", "", 0, false, kLeft, false, kW},
      {"QRShape55",     kBox,  161, 0,  97,  30, "", "", 0, false, kLeft, false, kW},
      {"QRShape56",     kBox,  257, 0,  100, 30, "", "", 0, false, kLeft, false, kW},
      {"QRShape57",     kBox,  356, 0,  55,  30, "", "", 0, false, kLeft, false, kW},
      {"QRShape58",     kBox,  410, 0,  67,  30, "", "", 0, false, kLeft, false, kW},
      {"QRShape59",     kBox,  476, 0,  105, 30, "", "", 0, false, kLeft, false, kW},
      {"QRShape60",     kBox,  580, 0,  83,  30, "", "", 0, false, kLeft, false, kW},
      {"QRShape22",     kBox,  662, 0,  59,  30, "", "", 0, false, kLeft, false, kW},
      {"QRDBText9",     kData, 41,  9,  49,  12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText10",    kData, 94,  9,  kBusinNameWidth, 12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText4",     kData, 94,  3,  kBusinNameWidth, 12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText5",     kData, 94,  16, kBusinNameWidth, 12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText11",    kData, 164, 9,  kFundNameWidth,  12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText2",     kData, 164, 3,  kFundNameWidth,  12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText3",     kData, 164, 16, kFundNameWidth,  12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText12",    kData, 260, 9,  95,  12, "", kNewSong, 11, false, kRight,  false, kW},
      {"QRDBText13",    kData, 358, 9,  51,  12, "", kNewSong, 11, false, kRight,  false, kW},
      {"QRDBText14",    kData, 412, 9,  63,  12, "", kNewSong, 11, false, kRight,  false, kW},
      {"QRDBText15",    kData, 479, 9,  100, 12, "", kNewSong, 11, false, kRight,  false, kW},
      {"QRDBText16",    kData, 582, 9,  78,  12, "", kNewSong, 11, false, kCenter, false, kW},
      {"QRDBText1",     kData, 666, 9,  51,  12, "", kNewSong, 11, false, kCenter, false, kW},
  });
  // clang-format on
}

// The rule under the last row and the notes.
void TFrmBillPrintKHZENLOR::declareNotesBand(engine::Band& band) {
  // clang-format off
  engine::addElements(band, {
      {"line2",     kLine,  40, -1, kRuleWidth, 2},
      {"QRLabel23", kLabel, 18, 19, 694, 13, "       重要提示：", kSong, 12, false, kLeft, false, kW},
      {"QRLabel32", kLabel, 18, 35, 694, 13,
       "       1、为了您的账户安全和交易的顺利进行，请认真核对以上信息，如有任何错漏请及时通过澄岳网站、客户电话或至开户",
       kSong, 12, false, kLeft, false, kW},
      {"QRLabel34", kLabel, 18, 51, 694, 13,
       "          网点办理信息变更。因投资人未及时通知客户服务部或保管不当而导致其有关信息失密、遗失或窃取等风险由投资人",
       kSong, 12, false, kLeft, false, kW},
      {"QRLabel33", kLabel, 18, 67, 694, 13, "          本人承担。", kSong, 12, false, kLeft, false, kW},
      {"QRLabel35", kLabel, 18, 83, 694, 13,
       "       2、证件号码的最后六位是您查询账户的初始密码，为了您的账户安全此处以“*”隐去，若开户证件号码的后六位含非",
       kSong, 12, false, kLeft, false, kW},
      {"QRLabel39", kLabel, 18, 99, 694, 13,
       "          数字请使用“9”代替，初始密码请及时通过本公司网站或本公司客服热线自动语音修改。",
       kSong, 12, false, kLeft, false, kW},
  });
  // clang-format on
}

// Page number row and the issuer's address line.
void TFrmBillPrintKHZENLOR::declarePageFooter(engine::Band& band) {
  const std::string address = std::string("公司地址：") + issuer::kPostalAddress + "  邮编:" + issuer::kPostcode +
                              "  客服热线：" + issuer::kHotline + "  客服信箱：" + issuer::kEmail + "  网站：" +
                              issuer::kWebAddress;
  // clang-format off
  engine::addElements(band, {
      // name          kind     left top width height text            face   px bold   align    auto   fill
      {"QRLabel44",    kLabel,  308, 32, 13,  13, "第",             kSong, 12, false, kLeft,   kAuto, kW},
      {"QRSysData1",   kPageNo, 324, 32, 37,  13, "",               kSong, 12, false, kCenter, false, kW},
      {"QRLabel45",    kLabel,  364, 32, 31,  13, "页,共",          kSong, 12, false, kLeft,   kAuto, kW},
      {"labPageCount", kLabel,  398, 32, 29,  13, "labPageCount",   kSong, 12, false, kCenter, false, kW},
      {"QRLabel41",    kLabel,  431, 32, 13,  13, "页",             kSong, 12, false, kLeft,   kAuto, kW},
      {"QRLabel5",     kLabel,  28,  58, 700, 12, address.c_str(),  kSong, 11, false, kCenter, false, kW},
  });
  // clang-format on
}

}  // namespace bp::reports
