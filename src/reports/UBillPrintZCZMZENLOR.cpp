#include "reports/UBillPrintZCZMZENLOR.h"

#include <string>
#include <string_view>
#include <utility>

#include "data/bill_file.h"
#include "data/date_forms.h"
#include "layout/line_breaker.h"
#include "reports/pictures.h"
#include "text/codec.h"

namespace bp::reports {

namespace {

// A caption piece from a UTF-8 literal, as GB2312 bytes.
std::string gb(std::string_view utf8) { return text::toGb(utf8); }

}  // namespace

TFrmBillPrintZCZMZENLOR::TFrmBillPrintZCZMZENLOR(layout::Breakers& breakers)
    : Document("开放式基金 对账单"), breakers_(breakers) {
  declareTitle();
  declareHoldings();
  declareFooters();
  lookUpElements();

  QRImage1->picture = pictures::logo();
  QRImage2->picture = pictures::certificateSeal();
  // The salutations and the paragraph carry the header's values: never cut.
  for (engine::Element* value : {LabCustName, QRLabel18, QRRichText1}) value->holdsValue = true;
}

TFrmBillPrintZCZMZENLOR::~TFrmBillPrintZCZMZENLOR() { bindTable(nullptr); }

void TFrmBillPrintZCZMZENLOR::lookUpElements() {
  QRBand1 = requireBand("QRBand1");
  QRBand2 = requireBand("QRBand2");
  QRBand3 = requireBand("QRBand3");
  QRBand4 = requireBand("QRBand4");
  QRBand5 = requireBand("QRBand5");
  QRBand9 = requireBand("QRBand9");

  LabCustName = require("LabCustName");
  QRLabel18 = require("QRLabel18");
  QRRichText1 = require("QRRichText1");
  QRImage1 = require("QRImage1");
  QRImage2 = require("QRImage2");
  QRLabel21 = require("QRLabel21");

  QRDBText2 = require("QRDBText2");
  QRDBText4 = require("QRDBText4");
  QRDBText5 = require("QRDBText5");
  QRDBText8 = require("QRDBText8");
  QRDBText1 = require("QRDBText1");
}

// Rebuilds the whole certificate from the line list; runs before every pass.
void TFrmBillPrintZCZMZENLOR::QuickRepBeforePrint() {
  static const data::BillFile noBill;
  const data::BillFile& bill = Bill ? *Bill : noBill;

  // The texts the header record fills start empty in every pass.
  LabCustName->setCaption("");
  QRLabel18->setCaption("");
  QRRichText1->setRichText("");
  std::string name, account, englishName, idNumber;

  HeaderIndex = bill.readHeader(HeaderIndex, [&](const data::HeaderValue& v) {
    if (v.last) {
      if (v.field == 41) idNumber = v.value;
      return;
    }
    switch (v.field) {
      case data::kInvestorNameField: name = v.value; break;
      case 39: account = v.value; break;
      case 40: englishName = v.value; break;
      default: break;
    }
  });

  // The new holdings table replaces (and releases) the previous pass's once it
  // is bound; until then the bands keep the old one, so a failure below never
  // leaves them pointing at a released table.
  auto table = std::make_unique<data::RecordTable>("mdtTemp2");
  bill.forEachRecord([&](const std::string& line) {
    if (data::isRecordType(line, '2')) bill.splitRecord(line, *table);
  });

  // Salutations and paragraph are built by joining, so that a name holding a
  // percent sign prints as it is.
  LabCustName->setCaption(gb("致：") + name + gb(" 女士/先生："));
  QRLabel18->setCaption("To: Mr./Mrs. " + englishName + " ");

  const std::string chineseDate = data::dateText(EndDateText, data::kChineseNoZeros);
  const std::string dashedDate = data::dateText(EndDateText, data::kDashedNoZeros);

  const std::string chinese = gb("　　兹证明截至") + chineseDate + name + gb("女士/先生（证件号码") + idNumber +
                              gb("）持有的澄岳基金管理有限公司基金账户（账户号") + account + gb("）余额情况如下：");
  const std::string english = gb("　　") + "This is to certify that on " + dashedDate +
                              ", the balance of the fund account (Account No. " + account + ") held by Mr./Mrs. " +
                              englishName + "(ID: " + idNumber +
                              ") at Zenlor Asset Management Co., Ltd. Is as follows:";
  QRRichText1->setRichText(chinese + "\r\n" + english);

  bindTable(table.get());
  mdtTemp2 = std::move(table);

  QRLabel21->setCaption(std::to_string(TotalPages));
}

// After a pass that went to the printer: the holdings table goes.
void TFrmBillPrintZCZMZENLOR::QuickRepAfterPrint() { bindTable(nullptr); }

// Binds the row band and its data texts to the table; nullptr unbinds them and
// releases the document's table.
void TFrmBillPrintZCZMZENLOR::bindTable(const data::RecordTable* table) {
  QRBand4->table = table;
  const std::pair<engine::Element*, const char*> columns[] = {
      {QRDBText2, "c_col3"},  {QRDBText4, "c_col6"},  {QRDBText5, "c_col10"},
      {QRDBText8, "c_col12"}, {QRDBText1, "c_col27"},
  };
  for (const auto& [element, column] : columns) {
    element->table = table;
    element->column = column;
  }
  if (!table) mdtTemp2.reset();
}

}  // namespace bp::reports
