#include "reports/UBillPrintDZDZENLOR.h"

#include <string>
#include <string_view>
#include <utility>

#include "data/bill_file.h"
#include "data/date_forms.h"
#include "layout/line_breaker.h"
#include "layout/mailing_block.h"
#include "layout/two_row_cell.h"
#include "reports/pictures.h"
#include "text/codec.h"

namespace bp::reports {

namespace {

// Breaker widths while a statement fills: business type and fund name.
constexpr int kBusinNameBreakerWidth = 84;
constexpr int kFundNameBreakerWidth = 146;
// The two-row cells: their texts' design width, and the inside of their boxes
// (QRShape54, QRShape55: 31 px high from 1 px above the row), where a value of
// more than two lines is spread.
constexpr layout::TwoRowCellFrame kBusinNameCell{65, 0, 29};
constexpr layout::TwoRowCellFrame kFundNameCell{126, 0, 29};

// A caption piece from a UTF-8 literal, as GB2312 bytes.
std::string gb(std::string_view utf8) { return text::toGb(utf8); }

}  // namespace

TFrmBillPrintDZDZENLOR::TFrmBillPrintDZDZENLOR(layout::Breakers& breakers)
    : Document("开放式基金 对账单"), breakers_(breakers) {
  declareTitle();
  declareHoldings();
  declareTransactions();
  declareFooters();
  lookUpElements();

  QRImage1->picture = pictures::logo();
  QRImage3->picture = pictures::statementSeal();
  // The captions the fill takes from the header record are values: never cut.
  for (engine::Element* value :
       {LabZipCode, LabAddress1, LabAddress2, LabAddress3, LabSJRName1, LabSJRName2, LabCustName, LabFundAcco})
    value->holdsValue = true;

  using T = TFrmBillPrintDZDZENLOR;
  bindPrintHooks(*this, {{QRDBText10, &T::QRDBText10Print},
                         {QRDBText18, &T::QRDBText18Print},
                         {QRDBText19, &T::QRDBText19Print},
                         {QRDBText11, &T::QRDBText11Print},
                         {QRDBText20, &T::QRDBText20Print},
                         {QRDBText21, &T::QRDBText21Print}});
}

TFrmBillPrintDZDZENLOR::~TFrmBillPrintDZDZENLOR() { releaseTables(); }

void TFrmBillPrintDZDZENLOR::lookUpElements() {
  QRBand1 = requireBand("QRBand1");
  QRBand2 = requireBand("QRBand2");
  QRBand3 = requireBand("QRBand3");
  QRBand4 = requireBand("QRBand4");
  QRBand5 = requireBand("QRBand5");
  QRBand10 = requireBand("QRBand10");
  QRBand7 = requireBand("QRBand7");
  GroupFooterBand1 = requireBand("GroupFooterBand1");
  QRBand9 = requireBand("QRBand9");

  QRImage1 = require("QRImage1");
  qrlbl4 = require("qrlbl4");
  LabZipCode = require("LabZipCode");
  LabAddress1 = require("LabAddress1");
  LabAddress2 = require("LabAddress2");
  LabAddress3 = require("LabAddress3");
  LabSJRName1 = require("LabSJRName1");
  LabSJRName2 = require("LabSJRName2");
  LabCustName = require("LabCustName");
  LabFundAcco = require("LabFundAcco");
  LabDate1 = require("LabDate1");
  LabDate = require("LabDate");
  QRLabel11 = require("QRLabel11");
  QRImage3 = require("QRImage3");
  labPageCount = require("labPageCount");

  QRDBText2 = require("QRDBText2");
  QRDBText3 = require("QRDBText3");
  QRDBText1 = require("QRDBText1");
  QRDBText4 = require("QRDBText4");
  QRDBText5 = require("QRDBText5");
  QRDBText8 = require("QRDBText8");
  QRDBText6 = require("QRDBText6");
  QRDBText7 = require("QRDBText7");

  QRDBText9 = require("QRDBText9");
  QRDBText11 = require("QRDBText11");
  QRDBText20 = require("QRDBText20");
  QRDBText21 = require("QRDBText21");
  QRDBText16 = require("QRDBText16");
  QRDBText10 = require("QRDBText10");
  QRDBText18 = require("QRDBText18");
  QRDBText19 = require("QRDBText19");
  QRDBText12 = require("QRDBText12");
  QRDBText13 = require("QRDBText13");
  QRDBText15 = require("QRDBText15");
  QRDBText14 = require("QRDBText14");
  QRDBText17 = require("QRDBText17");
}

// Rebuilds the whole statement from the line list; runs before every pass.
void TFrmBillPrintDZDZENLOR::QuickRepBeforePrint() {
  breakers_.mmoBusinName.setWidth(kBusinNameBreakerWidth);
  breakers_.mmoFundName.setWidth(kFundNameBreakerWidth);

  LabDate->setCaption(gb("起止日期：") + data::dateText(StartDateText, data::kChinese) + gb("至") +
                      data::dateText(EndDateText, data::kChinese));
  LabDate1->setCaption(gb("截止日期：") + data::dateText(EndDateText, data::kChinese));

  // The labels the header record fills start empty, so that a file without a
  // header record (or with a short one) never prints their design-time names.
  const layout::MailingLabels mailing{LabZipCode, LabAddress1, LabAddress2, LabAddress3, LabSJRName1, LabSJRName2};
  layout::resetMailingBlock(mailing);
  LabCustName->setCaption("");
  LabFundAcco->setCaption("");

  HeaderIndex = Bill->readHeader(HeaderIndex, [&](const data::HeaderValue& v) {
    if (v.last) {
      if (v.field == 39) LabFundAcco->setCaption(v.value);
      return;
    }
    switch (v.field) {
      case data::kRecipientField: layout::recipientStep(breakers_.MemoText, mailing, v.value); break;
      case data::kPostalAddressField: layout::addressStep(breakers_.MemoText, mailing, v.value); break;
      case data::kPostcodeField: layout::postcodeStep(mailing, v.value); break;
      case data::kInvestorNameField: LabCustName->setCaption(v.value); break;
      case 39: LabFundAcco->setCaption(v.value); break;
      default: break;
    }
  });

  // New tables for this pass; whatever an earlier pass left is released first.
  releaseTables();
  mdtTemp2 = std::make_unique<data::RecordTable>("mdtTemp2");
  mdtTemp3 = std::make_unique<data::RecordTable>("mdtTemp3");
  Bill->forEachRecord([this](const std::string& line) {
    if (data::isRecordType(line, '2'))
      Bill->splitRecord(line, *mdtTemp2);
    else if (data::isRecordType(line, '3'))
      Bill->splitRecord(line, *mdtTemp3);
  });

  bindTables();

  labPageCount->setCaption(std::to_string(TotalPages));
}

void TFrmBillPrintDZDZENLOR::bindTables() {
  const std::pair<engine::Element*, const char*> holdings[] = {
      {QRDBText2, "c_col3"},  {QRDBText3, "c_col2"},  {QRDBText1, "c_col13"}, {QRDBText4, "c_col6"},
      {QRDBText5, "c_col10"}, {QRDBText8, "c_col12"}, {QRDBText6, "c_col5"},  {QRDBText7, "c_col27"},
  };
  const std::pair<engine::Element*, const char*> transactions[] = {
      {QRDBText9, "c_col7"},   {QRDBText11, "c_col11"}, {QRDBText20, "c_col11"}, {QRDBText21, "c_col11"},
      {QRDBText16, "c_col17"}, {QRDBText10, "c_col9"},  {QRDBText18, "c_col9"},  {QRDBText19, "c_col9"},
      {QRDBText12, "c_col14"}, {QRDBText13, "c_col13"}, {QRDBText15, "c_col16"}, {QRDBText14, "c_col15"},
      {QRDBText17, "c_col29"},
  };

  QRBand4->table = mdtTemp2.get();
  for (const auto& [element, column] : holdings) {
    element->table = mdtTemp2.get();
    element->column = column;
  }
  QRBand7->table = mdtTemp3.get();
  for (const auto& [element, column] : transactions) {
    element->table = mdtTemp3.get();
    element->column = column;
  }
}

// Releases the tables together with every binding to them, so nothing is left
// pointing at a freed table.
void TFrmBillPrintDZDZENLOR::releaseTables() {
  for (engine::Band* rows : {QRBand4, QRBand7}) {
    rows->table = nullptr;
    for (const auto& element : rows->elements()) element->table = nullptr;
  }
  mdtTemp2.reset();
  mdtTemp3.reset();
}

void TFrmBillPrintDZDZENLOR::QuickRepAfterPrint() { releaseTables(); }

engine::Printed TFrmBillPrintDZDZENLOR::QRDBText10Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Single, kBusinNameCell, sender, value);
}
engine::Printed TFrmBillPrintDZDZENLOR::QRDBText18Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Upper, kBusinNameCell, sender, value);
}
engine::Printed TFrmBillPrintDZDZENLOR::QRDBText19Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Lower, kBusinNameCell, sender, value);
}
engine::Printed TFrmBillPrintDZDZENLOR::QRDBText11Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Single, kFundNameCell, sender, value);
}
engine::Printed TFrmBillPrintDZDZENLOR::QRDBText20Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Upper, kFundNameCell, sender, value);
}
engine::Printed TFrmBillPrintDZDZENLOR::QRDBText21Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Lower, kFundNameCell, sender, value);
}

}  // namespace bp::reports
