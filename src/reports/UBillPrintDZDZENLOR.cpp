#include "reports/UBillPrintDZDZENLOR.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "data/bill_file.h"
#include "data/date_forms.h"
#include "text/codec.h"
#include "layout/line_breaker.h"
#include "layout/mailing_block.h"
#include "layout/two_row_cell.h"
#include "reports/pictures.h"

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

engine::Element* need(const engine::Report& report, const char* name) {
  engine::Element* e = report.element(name);
  if (!e) throw std::logic_error(std::string("statement template has no element ") + name);
  return e;
}

// A caption piece from a UTF-8 literal, as GB2312 bytes.
std::string gb(std::string_view utf8) { return text::toGb(utf8); }

engine::Band* needBand(const engine::Report& report, const char* name) {
  engine::Band* b = report.band(name);
  if (!b) throw std::logic_error(std::string("statement template has no band ") + name);
  return b;
}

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

  QRDBText10->onPrint = [this](engine::Element& s, std::string& v) { QRDBText10Print(s, v); };
  QRDBText18->onPrint = [this](engine::Element& s, std::string& v) { QRDBText18Print(s, v); };
  QRDBText19->onPrint = [this](engine::Element& s, std::string& v) { QRDBText19Print(s, v); };
  QRDBText11->onPrint = [this](engine::Element& s, std::string& v) { QRDBText11Print(s, v); };
  QRDBText20->onPrint = [this](engine::Element& s, std::string& v) { QRDBText20Print(s, v); };
  QRDBText21->onPrint = [this](engine::Element& s, std::string& v) { QRDBText21Print(s, v); };
}

TFrmBillPrintDZDZENLOR::~TFrmBillPrintDZDZENLOR() { releaseTables(); }

void TFrmBillPrintDZDZENLOR::lookUpElements() {
  QRBand1 = needBand(*this, "QRBand1");
  QRBand2 = needBand(*this, "QRBand2");
  QRBand3 = needBand(*this, "QRBand3");
  QRBand4 = needBand(*this, "QRBand4");
  QRBand5 = needBand(*this, "QRBand5");
  QRBand10 = needBand(*this, "QRBand10");
  QRBand7 = needBand(*this, "QRBand7");
  GroupFooterBand1 = needBand(*this, "GroupFooterBand1");
  QRBand9 = needBand(*this, "QRBand9");

  QRImage1 = need(*this, "QRImage1");
  qrlbl4 = need(*this, "qrlbl4");
  LabZipCode = need(*this, "LabZipCode");
  LabAddress1 = need(*this, "LabAddress1");
  LabAddress2 = need(*this, "LabAddress2");
  LabAddress3 = need(*this, "LabAddress3");
  LabSJRName1 = need(*this, "LabSJRName1");
  LabSJRName2 = need(*this, "LabSJRName2");
  LabCustName = need(*this, "LabCustName");
  LabFundAcco = need(*this, "LabFundAcco");
  LabDate1 = need(*this, "LabDate1");
  LabDate = need(*this, "LabDate");
  QRLabel11 = need(*this, "QRLabel11");
  QRImage3 = need(*this, "QRImage3");
  labPageCount = need(*this, "labPageCount");

  QRDBText2 = need(*this, "QRDBText2");
  QRDBText3 = need(*this, "QRDBText3");
  QRDBText1 = need(*this, "QRDBText1");
  QRDBText4 = need(*this, "QRDBText4");
  QRDBText5 = need(*this, "QRDBText5");
  QRDBText8 = need(*this, "QRDBText8");
  QRDBText6 = need(*this, "QRDBText6");
  QRDBText7 = need(*this, "QRDBText7");

  QRDBText9 = need(*this, "QRDBText9");
  QRDBText11 = need(*this, "QRDBText11");
  QRDBText20 = need(*this, "QRDBText20");
  QRDBText21 = need(*this, "QRDBText21");
  QRDBText16 = need(*this, "QRDBText16");
  QRDBText10 = need(*this, "QRDBText10");
  QRDBText18 = need(*this, "QRDBText18");
  QRDBText19 = need(*this, "QRDBText19");
  QRDBText12 = need(*this, "QRDBText12");
  QRDBText13 = need(*this, "QRDBText13");
  QRDBText15 = need(*this, "QRDBText15");
  QRDBText14 = need(*this, "QRDBText14");
  QRDBText17 = need(*this, "QRDBText17");
}

// Rebuilds the whole statement from the line list; runs before every pass.
void TFrmBillPrintDZDZENLOR::QuickRepBeforePrint() {
  breakers_.mmoBusinName.setWidth(kBusinNameBreakerWidth);
  breakers_.mmoFundName.setWidth(kFundNameBreakerWidth);

  LabDate->setCaption(gb("起止日期：") + data::dateText(StartDateText, data::kChinese) +
                      gb("至") + data::dateText(EndDateText, data::kChinese));
  LabDate1->setCaption(gb("截止日期：") + data::dateText(EndDateText, data::kChinese));

  // The labels the header record fills start empty, so that a file without a
  // header record (or with a short one) never prints their design-time names.
  const layout::MailingLabels mailing{LabZipCode, LabAddress1, LabAddress2,
                                      LabAddress3, LabSJRName1, LabSJRName2};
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

void TFrmBillPrintDZDZENLOR::QRDBText10Print(engine::Element& Sender, std::string& Value) {
  layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Single, kBusinNameCell, Sender, Value);
}
void TFrmBillPrintDZDZENLOR::QRDBText18Print(engine::Element& Sender, std::string& Value) {
  layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Upper, kBusinNameCell, Sender, Value);
}
void TFrmBillPrintDZDZENLOR::QRDBText19Print(engine::Element& Sender, std::string& Value) {
  layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Lower, kBusinNameCell, Sender, Value);
}
void TFrmBillPrintDZDZENLOR::QRDBText11Print(engine::Element& Sender, std::string& Value) {
  layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Single, kFundNameCell, Sender, Value);
}
void TFrmBillPrintDZDZENLOR::QRDBText20Print(engine::Element& Sender, std::string& Value) {
  layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Upper, kFundNameCell, Sender, Value);
}
void TFrmBillPrintDZDZENLOR::QRDBText21Print(engine::Element& Sender, std::string& Value) {
  layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Lower, kFundNameCell, Sender, Value);
}

}  // namespace bp::reports
