// The account-opening confirmation (kind "0").
#pragma once
#include <memory>
#include <string>

#include "data/record_table.h"
#include "engine/model.h"
#include "layout/mailing_block.h"
#include "layout/two_row_cell.h"
#include "reports/document.h"

namespace bp::reports {

// The identity document number as printed: its last six characters replaced by
// "*" (a value of six characters or fewer becomes all "*"). Characters, not
// bytes: a two-byte GB2312 character (or a four-byte GB18030 one) is one
// character and becomes one "*".
std::string maskIdNumber(const std::string& gb);

class TFrmBillPrintKHZENLOR : public Document {
 public:
  explicit TFrmBillPrintKHZENLOR(layout::Breakers& breakers);
  ~TFrmBillPrintKHZENLOR() override;

  void QuickRepBeforePrint();
  void QuickRepAfterPrint();
  void beforePrint() override { QuickRepBeforePrint(); }
  void afterPrint() override { QuickRepAfterPrint(); }
  // How it reads in a tagged PDF.
  const tagging::CompiledPlan* structure() const override;

  // Print hooks of the two-row cells: business type (c_col9) ...
  void QRDBText10Print(engine::Element& sender, std::string& value);
  void QRDBText4Print(engine::Element& sender, std::string& value);
  void QRDBText5Print(engine::Element& sender, std::string& value);
  // ... and fund name (c_col11).
  void QRDBText11Print(engine::Element& sender, std::string& value);
  void QRDBText2Print(engine::Element& sender, std::string& value);
  void QRDBText3Print(engine::Element& sender, std::string& value);

  // Index of the header record line; 0 until a pass finds one.
  int HeaderIndex = 0;
  // The transaction rows of the current pass (null before the first pass and
  // after a print pass).
  std::unique_ptr<data::RecordTable> mdtTemp3;

  // Bands.
  engine::Band* QRBand1;  // page header
  engine::Band* QRBand3;  // title
  engine::Band* QRBand2;  // heading of the transactions table
  engine::Band* QRBand7;  // one transaction row
  engine::Band* QRBand8;  // notes
  engine::Band* QRBand9;  // page footer

  // Mailing block.
  engine::Element* LabZipCode;
  engine::Element* LabAddress1;
  engine::Element* LabAddress2;
  engine::Element* LabAddress3;
  engine::Element* LabSJRName1;
  engine::Element* LabSJRName2;

  // Particulars grid.
  engine::Element* LabFundAcco;
  engine::Element* LabIdType;
  engine::Element* LabCustName;
  engine::Element* LabId;
  engine::Element* LabCustType;
  engine::Element* LabPhone;
  engine::Element* LabOpenDate;
  engine::Element* LabAgency;

  // Transactions table.
  engine::Element* LabDate;
  engine::Element* QRDBText9;
  engine::Element* QRDBText10;
  engine::Element* QRDBText4;
  engine::Element* QRDBText5;
  engine::Element* QRDBText11;
  engine::Element* QRDBText2;
  engine::Element* QRDBText3;
  engine::Element* QRDBText12;
  engine::Element* QRDBText13;
  engine::Element* QRDBText14;
  engine::Element* QRDBText15;
  engine::Element* QRDBText16;
  engine::Element* QRDBText1;
  engine::Element* line2;

  // Page footer.
  engine::Element* labPageCount;

 private:
  // Template sizes the fill sets (the hide-transactions rule, the two-row cells).
  static constexpr int kHeadingBandHeight = 84;
  static constexpr int kRowBandHeight = 29;
  static constexpr double kRuleWidth = 681;
  static constexpr double kBusinNameWidth = 65;
  static constexpr double kFundNameWidth = 92;
  // The two-row cells' texts and the inside of their boxes (QRShape54,
  // QRShape55: 30 px high from the row's top), where a value of more than two
  // lines is spread.
  static constexpr layout::TwoRowCellFrame kBusinNameCell{kBusinNameWidth, 1, 28};
  static constexpr layout::TwoRowCellFrame kFundNameCell{kFundNameWidth, 1, 28};
  // Widths of the row breakers while a confirmation is filled.
  static constexpr int kBusinBreakerWidth = 84;
  static constexpr int kFundBreakerWidth = 110;

  void declareBands();
  void declareTitleBand(engine::Band& band);
  void declareTransactionBands(engine::Band& heading, engine::Band& row);
  void declareNotesBand(engine::Band& band);
  void declarePageFooter(engine::Band& band);
  layout::MailingLabels mailingLabels() const;
  void clearHeaderLabels();
  void takeHeaderValue(int field, const std::string& value);
  void buildTransactionTable();
  void bindTransactionTable(const data::RecordTable* table);
  void applyHideTransactionsRule();

  layout::Breakers& breakers_;
};

}  // namespace bp::reports
