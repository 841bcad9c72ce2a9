// The fund balance certificate (kind "2"): logo, bilingual title and
// salutations, the certifying paragraph, the holdings at the end date, five
// declarations and the registration centre's seal.
#pragma once
#include <memory>
#include <string>

#include "data/record_table.h"
#include "reports/document.h"

namespace bp::reports {

class TFrmBillPrintZCZMZENLOR : public Document {
 public:
  explicit TFrmBillPrintZCZMZENLOR(layout::Breakers& breakers);
  ~TFrmBillPrintZCZMZENLOR() override;

  void QuickRepBeforePrint();
  void QuickRepAfterPrint();
  void beforePrint() override { QuickRepBeforePrint(); }
  void afterPrint() override { QuickRepAfterPrint(); }
  // The seal of the page footer.
  std::string signatureItem() const override { return QRImage2->name(); }
  // How it reads in a tagged PDF.
  const tagging::CompiledPlan* structure() const override;

  // Document state: the header record's line index and the holdings table of
  // the current pass.
  int HeaderIndex = 0;
  std::unique_ptr<data::RecordTable> mdtTemp2;

  // Bands.
  engine::Band* QRBand1 = nullptr;  // page header
  engine::Band* QRBand2 = nullptr;  // title
  engine::Band* QRBand3 = nullptr;  // holdings heading
  engine::Band* QRBand4 = nullptr;  // holdings rows
  engine::Band* QRBand5 = nullptr;  // declarations
  engine::Band* QRBand9 = nullptr;  // page footer

  // Elements the fill touches.
  engine::Element* LabCustName = nullptr;  // Chinese salutation
  engine::Element* QRLabel18 = nullptr;    // English salutation
  engine::Element* QRRichText1 = nullptr;  // certifying paragraph
  engine::Element* QRImage1 = nullptr;     // logo
  engine::Element* QRImage2 = nullptr;     // seal
  engine::Element* QRLabel21 = nullptr;    // page count

  // Holdings row.
  engine::Element* QRDBText2 = nullptr;  // fund name
  engine::Element* QRDBText4 = nullptr;  // units held
  engine::Element* QRDBText5 = nullptr;  // net asset value per unit
  engine::Element* QRDBText8 = nullptr;  // total value
  engine::Element* QRDBText1 = nullptr;  // currency

 private:
  void declareTitle();
  void declareHoldings();
  void declareFooters();
  void lookUpElements();
  void bindTable(const data::RecordTable* table);

  layout::Breakers& breakers_;  // the certificate breaks no text itself
};

}  // namespace bp::reports
