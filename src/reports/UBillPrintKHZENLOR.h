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
  engine::Printed QRDBText10Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText4Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText5Print(const engine::Element& sender, const std::string& value);
  // ... and fund name (c_col11).
  engine::Printed QRDBText11Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText2Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText3Print(const engine::Element& sender, const std::string& value);

  // Index of the header record line; 0 until a pass finds one.
  int HeaderIndex = 0;
  // The transaction rows of the current pass (null before the first pass and
  // after a print pass).
  std::unique_ptr<data::RecordTable> mdtTemp3;

  // Bands.
  engine::Band* QRBand1 = nullptr;  // page header
  engine::Band* QRBand3 = nullptr;  // title
  engine::Band* QRBand2 = nullptr;  // heading of the transactions table
  engine::Band* QRBand7 = nullptr;  // one transaction row
  engine::Band* QRBand8 = nullptr;  // notes
  engine::Band* QRBand9 = nullptr;  // page footer

  // Mailing block.
  engine::Element* LabZipCode = nullptr;
  engine::Element* LabAddress1 = nullptr;
  engine::Element* LabAddress2 = nullptr;
  engine::Element* LabAddress3 = nullptr;
  engine::Element* LabSJRName1 = nullptr;
  engine::Element* LabSJRName2 = nullptr;

  // Particulars grid.
  engine::Element* LabFundAcco = nullptr;
  engine::Element* LabIdType = nullptr;
  engine::Element* LabCustName = nullptr;
  engine::Element* LabId = nullptr;
  engine::Element* LabCustType = nullptr;
  engine::Element* LabPhone = nullptr;
  engine::Element* LabOpenDate = nullptr;
  engine::Element* LabAgency = nullptr;

  // Transactions table.
  engine::Element* LabDate = nullptr;
  engine::Element* QRDBText9 = nullptr;
  engine::Element* QRDBText10 = nullptr;
  engine::Element* QRDBText4 = nullptr;
  engine::Element* QRDBText5 = nullptr;
  engine::Element* QRDBText11 = nullptr;
  engine::Element* QRDBText2 = nullptr;
  engine::Element* QRDBText3 = nullptr;
  engine::Element* QRDBText12 = nullptr;
  engine::Element* QRDBText13 = nullptr;
  engine::Element* QRDBText14 = nullptr;
  engine::Element* QRDBText15 = nullptr;
  engine::Element* QRDBText16 = nullptr;
  engine::Element* QRDBText1 = nullptr;
  engine::Element* line2 = nullptr;

  // Page footer.
  engine::Element* labPageCount = nullptr;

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
  void lookUpBands();
  void declareTitleBand(engine::Band& band);
  void declareTransactionBands(engine::Band& heading, engine::Band& row);
  void declareNotesBand(engine::Band& band);
  void declarePageFooter(engine::Band& band);
  void lookUpElements();
  layout::MailingLabels mailingLabels() const;
  void clearHeaderLabels();
  void takeHeaderValue(int field, const std::string& value);
  void buildTransactionTable();
  void bindTransactionTable(const data::RecordTable* table);
  void applyHideTransactionsRule();

  layout::Breakers& breakers_;
};

}  // namespace bp::reports
