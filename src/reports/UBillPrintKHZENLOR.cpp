#include "reports/UBillPrintKHZENLOR.h"

#include <string_view>
#include <vector>

#include "data/bill_file.h"
#include "data/date_forms.h"
#include "layout/line_breaker.h"
#include "layout/mailing_block.h"
#include "layout/two_row_cell.h"
#include "text/codec.h"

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
  lookUpBands();
  declareTitleBand(*QRBand3);
  declareTransactionBands(*QRBand2, *QRBand7);
  declareNotesBand(*QRBand8);
  declarePageFooter(*QRBand9);
  lookUpElements();

  // The captions the fill takes from the header record are values: never cut.
  for (engine::Element* value :
       {LabZipCode, LabAddress1, LabAddress2, LabAddress3, LabSJRName1, LabSJRName2, LabFundAcco, LabIdType,
        LabCustName, LabId, LabCustType, LabPhone, LabOpenDate, LabAgency})
    value->holdsValue = true;

  using T = TFrmBillPrintKHZENLOR;
  bindPrintHooks(*this, {{QRDBText10, &T::QRDBText10Print},
                         {QRDBText4, &T::QRDBText4Print},
                         {QRDBText5, &T::QRDBText5Print},
                         {QRDBText11, &T::QRDBText11Print},
                         {QRDBText2, &T::QRDBText2Print},
                         {QRDBText3, &T::QRDBText3Print}});
}

TFrmBillPrintKHZENLOR::~TFrmBillPrintKHZENLOR() = default;

void TFrmBillPrintKHZENLOR::lookUpBands() {
  QRBand1 = requireBand("QRBand1");
  QRBand3 = requireBand("QRBand3");
  QRBand2 = requireBand("QRBand2");
  QRBand7 = requireBand("QRBand7");
  QRBand8 = requireBand("QRBand8");
  QRBand9 = requireBand("QRBand9");
}

void TFrmBillPrintKHZENLOR::lookUpElements() {
  LabZipCode = require("LabZipCode");
  LabAddress1 = require("LabAddress1");
  LabAddress2 = require("LabAddress2");
  LabAddress3 = require("LabAddress3");
  LabSJRName1 = require("LabSJRName1");
  LabSJRName2 = require("LabSJRName2");
  LabFundAcco = require("LabFundAcco");
  LabIdType = require("LabIdType");
  LabCustName = require("LabCustName");
  LabId = require("LabId");
  LabCustType = require("LabCustType");
  LabPhone = require("LabPhone");
  LabOpenDate = require("LabOpenDate");
  LabAgency = require("LabAgency");
  LabDate = require("LabDate");
  QRDBText9 = require("QRDBText9");
  QRDBText10 = require("QRDBText10");
  QRDBText4 = require("QRDBText4");
  QRDBText5 = require("QRDBText5");
  QRDBText11 = require("QRDBText11");
  QRDBText2 = require("QRDBText2");
  QRDBText3 = require("QRDBText3");
  QRDBText12 = require("QRDBText12");
  QRDBText13 = require("QRDBText13");
  QRDBText14 = require("QRDBText14");
  QRDBText15 = require("QRDBText15");
  QRDBText16 = require("QRDBText16");
  QRDBText1 = require("QRDBText1");
  line2 = require("line2");
  labPageCount = require("labPageCount");
}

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
                           Binding{QRDBText5, "c_col9"}, Binding{QRDBText11, "c_col11"}, Binding{QRDBText2, "c_col11"},
                           Binding{QRDBText3, "c_col11"}, Binding{QRDBText12, "c_col5"}, Binding{QRDBText13, "c_col16"},
                           Binding{QRDBText14, "c_col15"}, Binding{QRDBText15, "c_col14"},
                           Binding{QRDBText16, "c_col17"}, Binding{QRDBText1, "c_col29"}}) {
    b.text->table = table;
    b.text->column = b.column;
  }
}

// Without transactions the heading, the blank row and the rule take no room;
// with them the template sizes hold again (the document lives across passes).
// NOLINTNEXTLINE(readability-make-member-function-const): it changes the template the document draws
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

engine::Printed TFrmBillPrintKHZENLOR::QRDBText10Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Single, kBusinNameCell, sender, value);
}
engine::Printed TFrmBillPrintKHZENLOR::QRDBText4Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Upper, kBusinNameCell, sender, value);
}
engine::Printed TFrmBillPrintKHZENLOR::QRDBText5Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoBusinName, layout::CellRole::Lower, kBusinNameCell, sender, value);
}
engine::Printed TFrmBillPrintKHZENLOR::QRDBText11Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Single, kFundNameCell, sender, value);
}
engine::Printed TFrmBillPrintKHZENLOR::QRDBText2Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Upper, kFundNameCell, sender, value);
}
engine::Printed TFrmBillPrintKHZENLOR::QRDBText3Print(const engine::Element& sender, const std::string& value) {
  return layout::twoRowCellPrint(breakers_.mmoFundName, layout::CellRole::Lower, kFundNameCell, sender, value);
}

}  // namespace bp::reports
