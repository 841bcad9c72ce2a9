// The statement's template: its bands and, band by band, its elements in print
// order (every box before the texts that stand on it). Positions are px at 96
// dpi within the band; S = "宋体", N = "新宋体" with the character height in px.
#include <string>

#include "data/issuer.h"
#include "engine/template_table.h"
#include "reports/UBillPrintDZDZENLOR.h"

namespace bp::reports {

namespace {

using engine::addElements;
using engine::Align;
using engine::BandKind;
using engine::ElementKind;
namespace issuer = data::issuer;

constexpr ElementKind Lab = ElementKind::Label;
constexpr ElementKind DB = ElementKind::DataText;
constexpr ElementKind Box = ElementKind::Box;
constexpr ElementKind HLine = ElementKind::HorLine;
constexpr ElementKind Pic = ElementKind::Picture;
constexpr ElementKind PageNo = ElementKind::PageNumber;

constexpr const char* S = "宋体";
constexpr const char* N = "新宋体";
constexpr bool Bold = true, Plain = false;
constexpr bool Auto = true, Fixed = false;
constexpr Align L = Align::Left, R = Align::Right, C = Align::Center;
constexpr engine::Rgb White = engine::kWhite;
constexpr engine::Rgb Grey = engine::kScrollBar;

}  // namespace

void TFrmBillPrintDZDZENLOR::declareTitle() {
  addBand("QRBand1", BandKind::PageHeader, 17);  // a spacer without elements
  engine::Band& title = addBand("QRBand2", BandKind::Title, 327);

  const std::string hotlineLine = std::string(issuer::kHotline) + "或官网" + issuer::kWebAddress + "“账户";

  // clang-format off
  addElements(title, {
      // name           kind   left top  width height text                                   face px bold   align auto   fill
      {"QRImage1",      Pic,   21,  9,   215,  53},
      {"qrlbl1",        Lab,   593, 14,  69,   20, "温馨提示",                              S, 16, Bold,  L, Auto,  White, engine::kNavy},
      {"qrlbl2",        Lab,   511, 42,  248,  14, "如果您的电话、手机、电子邮箱、通讯地址", S, 12, Bold,  L, Auto,  White},
      {"qrlbl3",        Lab,   511, 61,  248,  17, "等联系方式发生变化，请及时通过客服热线", S, 12, Bold,  L, Auto,  White},
      {"qrlbl4",        Lab,   511, 79,  254,  17, hotlineLine.c_str(),                    S, 12, Bold,  L, Auto,  White},
      {"qrlbl5",        Lab,   511, 98,  222,  17, "设置”进行更新，以便获取各项服务。",    S, 12, Bold,  L, Auto,  White},
      {"qrlbl6",        Lab,   511, 118, 261,  17, "微信关注“澄岳基金”公众号获取更多资讯。", S, 12, Bold, L, Auto, White},
      {"LabZipCode",    Lab,   86,  101, 81,   17, "LabZipCode",                           N, 15, Plain, L, Auto,  White},
      {"LabAddress1",   Lab,   86,  118, 89,   17, "LabAddress1",                          N, 15, Plain, L, Auto,  White},
      {"LabAddress2",   Lab,   86,  134, 89,   17, "LabAddress2",                          N, 15, Plain, L, Auto,  White},
      {"LabAddress3",   Lab,   86,  151, 89,   17, "LabAddress3",                          N, 15, Plain, L, Auto,  White},
      {"LabSJRName1",   Lab,   86,  166, 89,   17, "LabSJRName1",                          N, 15, Plain, L, Auto,  White},
      {"LabSJRName2",   Lab,   86,  183, 89,   17, "LabSJRName2",                          N, 15, Plain, L, Auto,  White},
      {"QRLabel27",     Lab,   3,   200, 788,  27, "交易对账单",                           S, 24, Bold,  C, Fixed, White},
      {"QRShape26",     Box,   23,  239, 125,  28, "", "", 0, Plain, L, Fixed, Grey},
      {"TestCustName",  Lab,   35,  246, 85,   14, "投资者名称：",                          N, 13, Plain, L, Auto,  Grey},
      {"QRShape27",     Box,   147, 239, 626,  28, "", "", 0, Plain, L, Fixed, White},
      {"LabCustName",   Lab,   153, 247, 78,   15, "LabCustName",                          N, 13, Plain, L, Auto,  White},
      {"QRShape28",     Box,   23,  266, 125,  28, "", "", 0, Plain, L, Fixed, Grey},
      {"TestFundAcco",  Lab,   35,  274, 86,   14, "基金账号：",                            N, 13, Plain, L, Fixed, Grey},
      {"QRShape37",     Box,   147, 266, 626,  28, "", "", 0, Plain, L, Fixed, White},
      {"LabFundAcco",   Lab,   153, 273, 78,   15, "LabFundAcco",                          N, 13, Plain, L, Auto,  White},
      {"LabDate1",      Lab,   664, 308, 109,  13, "LabDate1",                             S, 12, Plain, R, Auto,  White},
  });
  // clang-format on
}

void TFrmBillPrintDZDZENLOR::declareHoldings() {
  engine::Band& heading = addBand("QRBand3", BandKind::SubDetailHeader, 25);
  // clang-format off
  addElements(heading, {
      // name        kind left top width height text            face px bold   align auto   fill
      {"QRShape30",  Box, 23,  0,  178, 25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel20",  Lab, 25,  6,  173, 13, "基金名称",       N, 12, Plain, C, Fixed, Grey},
      {"QRShape31",  Box, 200, 0,  55,  25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel21",  Lab, 203, 6,  49,  13, "基金代码",       N, 12, Plain, C, Fixed, Grey},
      {"QRShape29",  Box, 254, 0,  65,  25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel19",  Lab, 257, 6,  59,  13, "销售机构",       N, 12, Plain, C, Fixed, Grey},
      {"QRShape32",  Box, 318, 0,  116, 25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel22",  Lab, 321, 6,  110, 13, "当前份额(份)",   N, 12, Plain, C, Fixed, Grey},
      {"QRShape33",  Box, 433, 0,  61,  25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel23",  Lab, 435, 6,  56,  13, "期末净值",       N, 12, Plain, C, Fixed, Grey},
      {"QRShape36",  Box, 493, 0,  120, 25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel26",  Lab, 498, 6,  112, 13, "期末参考市值",   N, 12, Plain, C, Fixed, Grey},
      {"QRShape34",  Box, 612, 0,  73,  25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel24",  Lab, 614, 6,  67,  13, "分红方式",       N, 12, Plain, C, Fixed, Grey},
      {"QRShape15",  Box, 684, 0,  89,  25, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel1",   Lab, 688, 6,  81,  13, "币种",           N, 12, Plain, C, Fixed, Grey},
  });
  // clang-format on

  // One row per holding record; the columns are bound by the fill.
  engine::Band& rows = addBand("QRBand4", BandKind::SubDetail, 22);
  // clang-format off
  addElements(rows, {
      // name        kind left top width height text face px bold   align auto   fill
      {"QRShape10",  Box, 23,  -1, 178, 23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText2",  DB,  26,  4,  172, 14, "", N, 11, Plain, C, Fixed, White},
      {"QRShape11",  Box, 200, -1, 55,  23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText3",  DB,  202, 4,  51,  14, "", N, 11, Plain, C, Fixed, White},
      {"QRShape9",   Box, 254, -1, 65,  23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText1",  DB,  256, 4,  60,  14, "", N, 11, Plain, C, Fixed, White},
      {"QRShape12",  Box, 318, -1, 116, 23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText4",  DB,  321, 4,  109, 14, "", N, 11, Plain, R, Fixed, White},
      {"QRShape13",  Box, 433, -1, 61,  23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText5",  DB,  437, 4,  54,  12, "", N, 11, Plain, R, Fixed, White},
      {"QRShape16",  Box, 493, -1, 120, 23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText8",  DB,  496, 4,  114, 14, "", N, 11, Plain, R, Fixed, White},
      {"QRShape14",  Box, 612, -1, 73,  23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText6",  DB,  614, 3,  67,  14, "", N, 11, Plain, C, Fixed, White},
      {"QRShape17",  Box, 684, -1, 89,  23, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText7",  DB,  686, 4,  84,  14, "", N, 11, Plain, C, Fixed, White},
  });
  // clang-format on

  // A one-pixel rule under the last row; the rest is the gap before the transactions.
  engine::Band& footer = addBand("QRBand5", BandKind::SubDetailFooter, 33);
  // clang-format off
  addElements(footer, {
      {"QRShape18", Box, 23, -1, 750, 1, "", "", 0, Plain, L, Fixed, White},
  });
  // clang-format on

  rows.headerBand = &heading;
  rows.footerBand = &footer;
  rows.printIfEmpty = true;
}

void TFrmBillPrintDZDZENLOR::declareTransactions() {
  engine::Band& heading = addBand("QRBand10", BandKind::SubDetailHeader, 70);
  // clang-format off
  addElements(heading, {
      // name        kind left top width height text              face px bold   align auto   fill
      {"QRLabel29",  Lab, 23,  17, 93,  17, " 基金交易明细",     S, 13, Bold,  L, Auto,  White},
      {"LabDate",    Lab, 604, 19, 169, 13, "LabDate",          S, 12, Plain, R, Auto,  White},
      {"QRShape1",   Box, 23,  35, 61,  35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel4",   Lab, 25,  47, 57,  14, "确认日期",         N, 12, Plain, C, Fixed, Grey},
      {"QRShape3",   Box, 83,  35, 131, 35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel6",   Lab, 86,  47, 125, 14, "基金名称",         N, 12, Plain, C, Fixed, Grey},
      {"QRShape8",   Box, 213, 35, 77,  35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel37",  Lab, 216, 47, 71,  14, "销售机构",         N, 12, Plain, C, Fixed, Grey},
      {"QRShape2",   Box, 289, 35, 69,  35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel5",   Lab, 292, 47, 63,  14, "业务类型",         N, 12, Plain, C, Fixed, Grey},
      {"QRShape4",   Box, 357, 35, 119, 35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel7",   Lab, 360, 46, 113, 16, "确认份额",         N, 12, Plain, C, Fixed, Grey},
      {"QRShape5",   Box, 475, 35, 115, 35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel8",   Lab, 478, 47, 109, 14, "确认金额",         N, 12, Plain, C, Fixed, Grey},
      {"QRShape7",   Box, 589, 35, 65,  35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel36",  Lab, 595, 39, 55,  14, "基金净值",         N, 12, Plain, C, Fixed, Grey},
      {"QRLabel13",  Lab, 595, 54, 55,  14, "(元/份)",          N, 12, Plain, C, Fixed, Grey},
      {"QRShape6",   Box, 653, 35, 67,  35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel9",   Lab, 656, 47, 61,  14, "手续费",           N, 12, Plain, C, Fixed, Grey},
      {"QRShape19",  Box, 719, 35, 54,  35, "", "", 0, Plain, L, Fixed, Grey},
      {"QRLabel16",  Lab, 722, 47, 48,  14, "币种",             N, 12, Plain, C, Fixed, Grey},
  });
  // clang-format on

  // One row per transaction record. The fund name and the business type are
  // two-row cells: a one-line text and an upper and a lower text, switched by
  // their print hooks.
  engine::Band& rows = addBand("QRBand7", BandKind::SubDetail, 29);
  // clang-format off
  addElements(rows, {
      // name        kind left top width height text face px bold   align auto   fill
      {"QRShape53",  Box, 23,  -1, 61,  31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText9",  DB,  25,  7,  57,  12, "", N, 11, Plain, C, Fixed, White},
      {"QRShape55",  Box, 83,  -1, 131, 31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText11", DB,  86,  7,  126, 12, "", N, 11, Plain, C, Fixed, White},
      {"QRDBText20", DB,  86,  2,  126, 12, "", N, 11, Plain, C, Fixed, White},
      {"QRDBText21", DB,  86,  15, 126, 12, "", N, 11, Plain, C, Fixed, White},
      {"QRShape60",  Box, 213, -1, 77,  31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText16", DB,  215, 9,  72,  12, "", N, 11, Plain, C, Fixed, White},
      {"QRShape54",  Box, 289, -1, 69,  31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText10", DB,  291, 7,  65,  12, "", N, 11, Plain, C, Fixed, White},
      {"QRDBText18", DB,  291, 2,  65,  12, "", N, 11, Plain, C, Fixed, White},
      {"QRDBText19", DB,  291, 15, 65,  14, "", N, 11, Plain, C, Fixed, White},
      {"QRShape56",  Box, 357, -1, 119, 31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText12", DB,  360, 7,  114, 12, "", N, 11, Plain, R, Fixed, White},
      {"QRShape57",  Box, 475, -1, 115, 31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText13", DB,  477, 7,  111, 12, "", N, 11, Plain, R, Fixed, White},
      {"QRShape59",  Box, 589, -1, 65,  31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText15", DB,  592, 7,  60,  12, "", N, 11, Plain, R, Fixed, White},
      {"QRShape58",  Box, 653, -1, 67,  31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText14", DB,  655, 7,  63,  12, "", N, 11, Plain, R, Fixed, White},
      {"QRShape20",  Box, 719, -1, 54,  31, "", "", 0, Plain, L, Fixed, White},
      {"QRDBText17", DB,  721, 7,  50,  12, "", N, 11, Plain, C, Fixed, White},
  });
  // clang-format on

  const std::string note4 = std::string("4、客户网站自助查询方式：点击澄岳官网") + issuer::kWebAddress +
                            "首页右上方“账户查询”，初始密码为开户人证件号码后6位，非数字以9代替，";

  engine::Band& notes = addBand("GroupFooterBand1", BandKind::SubDetailFooter, 138);
  // clang-format off
  addElements(notes, {
      // name        kind   left top width height text
      {"line3",      HLine, 24,  -1, 749, 2},
      {"QRLabel62",  Lab,   35,  15, 61,  13, "温馨提示：", S, 12, Plain, L, Auto, White},
      {"QRLabel63",  Lab,   35,  31, 229, 13, "1、期末参考市值 = 当前份额×期末净值。", S, 12, Plain, L, Auto, White},
      {"QRLabel66",  Lab,   35,  47, 715, 13,
       "2、分红方式包括“现金分红”与“红利再投资”，您可至销售网点办理变更手续，网上直销客户可登录个人账户变更（说明：保本基金",
       S, 12, Plain, L, Auto, White},
      {"QRLabel14",  Lab,   35,  64, 355, 13, "   只有“现金红利”方式，货币基金只有“红利再投资”方式）。",
       S, 12, Plain, L, Auto, White},
      {"QRLabel65",  Lab,   35,  80, 727, 13,
       "3、为了您的账户安全及交易顺利进行，请认真核对以上信息，如有任何错漏请及时通过澄岳网站，客服电话或至开户网点办理信息变更。",
       S, 12, Plain, L, Auto, White},
      {"QRLabel11",  Lab,   35,  97, 727, 13, note4.c_str(), S, 12, Plain, L, Auto, White},
      {"QRLabel15",  Lab,   35,  115, 403, 13, "   请及时登录网站修改初始密码，敬请关注更多免费短信和电子邮件服务。",
       S, 12, Plain, L, Auto, White},
  });
  // clang-format on

  rows.headerBand = &heading;
  rows.footerBand = &notes;
  rows.printIfEmpty = true;
  // The heading needs room for itself and a holdings-sized row below it.
  heading.linkBand = band("QRBand4");
}

void TFrmBillPrintDZDZENLOR::declareFooters() {
  engine::Band& footer = addBand("QRBand9", BandKind::PageFooter, 135);
  // clang-format off
  addElements(footer, {
      // name           kind    left top width height text            face px bold   align auto   fill
      {"QRImage3",      Pic,    552, 0,  193, 120},
      {"QRLabel44",     Lab,    332, 89, 13,  13, "第",             S, 12, Plain, L, Auto,  White},
      {"QRSysData1",    PageNo, 348, 89, 37,  13, "",               S, 12, Plain, C, Fixed, White},
      {"QRLabel45",     Lab,    388, 89, 31,  13, "页,共",          S, 12, Plain, L, Auto,  White},
      {"labPageCount",  Lab,    422, 89, 29,  13, "labPageCount",   S, 12, Plain, C, Fixed, White},
      {"QRLabel41",     Lab,    455, 89, 13,  13, "页",             S, 12, Plain, L, Auto,  White},
  });
  // clang-format on
}

}  // namespace bp::reports
