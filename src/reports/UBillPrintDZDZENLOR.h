// The transaction statement (kind "1"): mailing block, investor, holdings at
// the end date, transactions of the period, notes, and the registration
// centre's seal on every page.
#pragma once
#include <memory>
#include <string>

#include "data/record_table.h"
#include "reports/document.h"

namespace bp::reports {

class TFrmBillPrintDZDZENLOR : public Document {
 public:
  explicit TFrmBillPrintDZDZENLOR(layout::Breakers& breakers);
  ~TFrmBillPrintDZDZENLOR() override;

  void QuickRepBeforePrint();
  void QuickRepAfterPrint();
  void beforePrint() override { QuickRepBeforePrint(); }
  void afterPrint() override { QuickRepAfterPrint(); }
  // The seal of the page footer.
  std::string signatureItem() const override { return QRImage3->name(); }
  // How it reads in a tagged PDF.
  const tagging::CompiledPlan* structure() const override;

  // Print hooks of the two-row cells of a transactions row.
  // Business type (c_col9): one line, upper line, lower line.
  engine::Printed QRDBText10Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText18Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText19Print(const engine::Element& sender, const std::string& value);
  // Fund name (c_col11): one line, upper line, lower line.
  engine::Printed QRDBText11Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText20Print(const engine::Element& sender, const std::string& value);
  engine::Printed QRDBText21Print(const engine::Element& sender, const std::string& value);

  // Document state: the header record's line index and the record tables of
  // the current pass (holdings, transactions).
  int HeaderIndex = 0;
  std::unique_ptr<data::RecordTable> mdtTemp2;
  std::unique_ptr<data::RecordTable> mdtTemp3;

  // Bands.
  engine::Band* QRBand1 = nullptr;           // page header
  engine::Band* QRBand2 = nullptr;           // title
  engine::Band* QRBand3 = nullptr;           // holdings heading
  engine::Band* QRBand4 = nullptr;           // holdings rows
  engine::Band* QRBand5 = nullptr;           // holdings footer
  engine::Band* QRBand10 = nullptr;          // transactions heading
  engine::Band* QRBand7 = nullptr;           // transactions rows
  engine::Band* GroupFooterBand1 = nullptr;  // notes
  engine::Band* QRBand9 = nullptr;           // page footer

  // Elements the fill touches.
  engine::Element* QRImage1 = nullptr;
  engine::Element* qrlbl4 = nullptr;
  engine::Element* LabZipCode = nullptr;
  engine::Element* LabAddress1 = nullptr;
  engine::Element* LabAddress2 = nullptr;
  engine::Element* LabAddress3 = nullptr;
  engine::Element* LabSJRName1 = nullptr;
  engine::Element* LabSJRName2 = nullptr;
  engine::Element* LabCustName = nullptr;
  engine::Element* LabFundAcco = nullptr;
  engine::Element* LabDate1 = nullptr;
  engine::Element* LabDate = nullptr;
  engine::Element* QRLabel11 = nullptr;
  engine::Element* QRImage3 = nullptr;
  engine::Element* labPageCount = nullptr;

  // Holdings row.
  engine::Element* QRDBText2 = nullptr;
  engine::Element* QRDBText3 = nullptr;
  engine::Element* QRDBText1 = nullptr;
  engine::Element* QRDBText4 = nullptr;
  engine::Element* QRDBText5 = nullptr;
  engine::Element* QRDBText8 = nullptr;
  engine::Element* QRDBText6 = nullptr;
  engine::Element* QRDBText7 = nullptr;

  // Transactions row.
  engine::Element* QRDBText9 = nullptr;
  engine::Element* QRDBText11 = nullptr;
  engine::Element* QRDBText20 = nullptr;
  engine::Element* QRDBText21 = nullptr;
  engine::Element* QRDBText16 = nullptr;
  engine::Element* QRDBText10 = nullptr;
  engine::Element* QRDBText18 = nullptr;
  engine::Element* QRDBText19 = nullptr;
  engine::Element* QRDBText12 = nullptr;
  engine::Element* QRDBText13 = nullptr;
  engine::Element* QRDBText15 = nullptr;
  engine::Element* QRDBText14 = nullptr;
  engine::Element* QRDBText17 = nullptr;

 private:
  void declareTitle();
  void declareHoldings();
  void declareTransactions();
  void declareFooters();
  void lookUpElements();
  void bindTables();
  void releaseTables();

  layout::Breakers& breakers_;
};

}  // namespace bp::reports
