#include "reports/UBillPrintKHZENLOR.h"

#include <string_view>
#include <vector>

#include "data/bill_file.h"
#include "data/date_forms.h"
#include "text/codec.h"
#include "layout/line_breaker.h"
#include "layout/mailing_block.h"
#include "layout/two_row_cell.h"

namespace bp::reports {

namespace {

// Length in bytes of the character that starts at s[i]: GB18030 four-byte
// sequences, two-byte GB2312/GBK characters, else one byte.
std::size_t charLength(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (byte(i) < 0x81 || byte(i) > 0xFE || i + 1 >= s.size()) return 1;
  if (byte(i + 1) >= 0x30 && byte(i + 1) <= 0x39 && i + 3 < s.size()) return 4;
  return 2;
}

}  // namespace

std::string maskIdNumber(const std::string& gb) {
  constexpr std::size_t kHidden = 6;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < gb.size(); i += charLength(gb, i)) starts.push_back(i);
  if (starts.size() <= kHidden) return std::string(starts.size(), '*');
  return gb.substr(0, starts[starts.size() - kHidden]) + std::string(kHidden, '*');
}

TFrmBillPrintKHZENLOR::TFrmBillPrintKHZENLOR(layout::Breakers& breakers)
    : Document("开放式基金 开户确认书"), breakers_(breakers) {
  declareBands();
  QRBand1 = band("QRBand1");
  QRBand3 = band("QRBand3");
  QRBand2 = band("QRBand2");
  QRBand7 = band("QRBand7");
  QRBand8 = band("QRBand8");
  QRBand9 = band("QRBand9");
  declareTitleBand(*QRBand3);
  declareTransactionBands(*QRBand2, *QRBand7);
  declareNotesBand(*QRBand8);
  declarePageFooter(*QRBand9);

  LabZipCode = element("LabZipCode");
  LabAddress1 = element("LabAddress1");
  LabAddress2 = element("LabAddress2");
  LabAddress3 = element("LabAddress3");
  LabSJRName1 = element("LabSJRName1");
  LabSJRName2 = element("LabSJRName2");
  LabFundAcco = element("LabFundAcco");
  LabIdType = element("LabIdType");
  LabCustName = element("LabCustName");
  LabId = element("LabId");
  LabCustType = element("LabCustType");
  LabPhone = element("LabPhone");
  LabOpenDate = element("LabOpenDate");
  LabAgency = element("LabAgency");
  LabDate = element("LabDate");
  QRDBText9 = element("QRDBText9");
  QRDBText10 = element("QRDBText10");
  QRDBText4 = element("QRDBText4");
  QRDBText5 = element("QRDBText5");
  QRDBText11 = element("QRDBText11");
  QRDBText2 = element("QRDBText2");
  QRDBText3 = element("QRDBText3");
  QRDBText12 = element("QRDBText12");
  QRDBText13 = element("QRDBText13");
  QRDBText14 = element("QRDBText14");
  QRDBText15 = element("QRDBText15");
  QRDBText16 = element("QRDBText16");
  QRDBText1 = element("QRDBText1");
  line2 = element("line2");
  labPageCount = element("labPageCount");

  // The captions the fill takes from the header record are values: never cut.
  for (engine::Element* value : {LabZipCode, LabAddress1, LabAddress2, LabAddress3, LabSJRName1, LabSJRName2,
                                 LabFundAcco, LabIdType, LabCustName, LabId, LabCustType, LabPhone, LabOpenDate,
                                 LabAgency})
    value->holdsValue = true;

  QRDBText10->onPrint = [this](engine::Element& s, std::string& v) { QRDBText10Print(s, v); };
  QRDBText4->onPrint = [this](engine::Element& s, std::string& v) { QRDBText4Print(s, v); };
  QRDBText5->onPrint = [this](engine::Element& s, std::string& v) { QRDBText5Print(s, v); };
  QRDBText11->onPrint = [this](engine::Element& s, std::string& v) { QRDBText11Print(s, v); };
  QRDBText2->onPrint = [this](engine::Element& s, std::string& v) { QRDBText2Print(s, v); };
  QRDBText3->onPrint = [this](engine::Element& s, std::string& v) { QRDBText3Print(s, v); };
}

TFrmBillPrintKHZENLOR::~TFrmBillPrintKHZENLOR() = default;

layout::MailingLabels TFrmBillPrintKHZENLOR::mailingLabels() const {
  return {LabZipCode, LabAddress1, LabAddress2, LabAddress3, LabSJRName1, LabSJRName2};
}

// Labels that header values fill start empty in every pass: a field the
// header record does not deliver leaves its label blank rather than showing
// the template's placeholder.
void TFrmBillPrintKHZENLOR::clearHeaderLabels() {
  layout::resetMailingBlock(mailingLabels());
  for (engine::Element* label :
       {LabCustName, LabCustType, LabFundAcco, LabAgency, LabIdType, LabId, LabPhone, LabOpenDate})
    label->setCaption("");
}

void TFrmBillPrintKHZENLOR::takeHeaderValue(int field, const std::string& value) {
  const layout::MailingLabels mailing = mailingLabels();
  switch (field) {
    case data::kRecipientField: layout::recipientStep(breakers_.MemoText, mailing, value); break;
    case data::kPostalAddressField: layout::addressStep(breakers_.MemoText, mailing, value); break;
    case data::kPostcodeField: layout::postcodeStep(mailing, value); break;
    case data::kInvestorNameField: LabCustName->setCaption(value); break;
    case 8: LabCustType->setCaption(value); break;
    case 10: LabFundAcco->setCaption(value); break;
    case 11: LabAgency->setCaption(value); break;
    case 13: LabIdType->setCaption(value); break;
    // The last six characters are the investor's initial password.
    case data::kIdentityNumberField: LabId->setCaption(maskIdNumber(value)); break;
    case 15: LabPhone->setCaption(value); break;
    case 27: LabOpenDate->setCaption(data::dateText(value, data::kDashed)); break;
    default: break;
  }
}

void TFrmBillPrintKHZENLOR::buildTransactionTable() {
  // Replacing the table releases the previous pass's; nothing stays bound to
  // it, even when a record line below fails to split.
  bindTransactionTable(nullptr);
  mdtTemp3 = std::make_unique<data::RecordTable>("mdtTemp3");
  Bill->forEachRecord([this](const std::string& line) {
    if (data::isRecordType(line, '3')) Bill->splitRecord(line, *mdtTemp3);
  });
}

void TFrmBillPrintKHZENLOR::bindTransactionTable(const data::RecordTable* table) {
  struct Binding {
    engine::Element* text;
    const char* column;
  };
  QRBand7->table = table;
  for (const Binding& b : {Binding{QRDBText9, "c_col7"}, Binding{QRDBText10, "c_col9"}, Binding{QRDBText4, "c_col9"},
                           Binding{QRDBText5, "c_col9"}, Binding{QRDBText11, "c_col11"},
                           Binding{QRDBText2, "c_col11"}, Binding{QRDBText3, "c_col11"},
                           Binding{QRDBText12, "c_col5"}, Binding{QRDBText13, "c_col16"},
                           Binding{QRDBText14, "c_col15"}, Binding{QRDBText15, "c_col14"},
                           Binding{QRDBText16, "c_col17"}, Binding{QRDBText1, "c_col29"}}) {
    b.text->table = table;
    b.text->column = b.column;
  }
}

// Without transactions the heading, the blank row and the rule take no room;
// with them the template sizes hold again (the document lives across passes).
void TFrmBillPrintKHZENLOR::applyHideTransactionsRule() {
  const bool empty = mdtTemp3->rowCount() == 0;
  line2->width = empty ? 0 : kRuleWidth;
  QRBand2->height = empty ? 0 : kHeadingBandHeight;
  QRBand7->height = empty ? 0 : kRowBandHeight;
}

void TFrmBillPrintKHZENLOR::QuickRepBeforePrint() {
  breakers_.mmoBusinName.setWidth(kBusinBreakerWidth);
  breakers_.mmoFundName.setWidth(kFundBreakerWidth);

  const auto gb = [](std::string_view utf8) { return text::toGb(utf8); };
  LabDate->setCaption(gb("起止日期：") + data::dateText(StartDateText, data::kDashed) + gb("至") +
                      data::dateText(EndDateText, data::kDashed));

  clearHeaderLabels();
  HeaderIndex = Bill->readHeader(HeaderIndex, [this](const data::HeaderValue& v) {
    // No value is taken from the last field of the header record.
    if (!v.last) takeHeaderValue(v.field, v.value);
  });

  buildTransactionTable();
  bindTransactionTable(mdtTemp3.get());
  applyHideTransactionsRule();

  labPageCount->setCaption(std::to_string(TotalPages));
}

void TFrmBillPrintKHZENLOR::QuickRepAfterPrint() {
  bindTransactionTable(nullptr);
  mdtTemp3.reset();
}

void TFrmBillPrintKHZENLOR::QRDBText10Print(engine::Element& sender, std::string& value) {
  layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Single, kBusinNameCell, sender, value);
}
void TFrmBillPrintKHZENLOR::QRDBText4Print(engine::Element& sender, std::string& value) {
  layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Upper, kBusinNameCell, sender, value);
}
void TFrmBillPrintKHZENLOR::QRDBText5Print(engine::Element& sender, std::string& value) {
  layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Lower, kBusinNameCell, sender, value);
}
void TFrmBillPrintKHZENLOR::QRDBText11Print(engine::Element& sender, std::string& value) {
  layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Single, kFundNameCell, sender, value);
}
void TFrmBillPrintKHZENLOR::QRDBText2Print(engine::Element& sender, std::string& value) {
  layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Upper, kFundNameCell, sender, value);
}
void TFrmBillPrintKHZENLOR::QRDBText3Print(engine::Element& sender, std::string& value) {
  layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Lower, kFundNameCell, sender, value);
}

}  // namespace bp::reports
