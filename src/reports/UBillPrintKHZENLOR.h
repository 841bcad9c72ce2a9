// The account-opening confirmation (kind "0").
#pragma once
#include "reports/document.h"

namespace bp::reports {

class TFrmBillPrintKHZENLOR : public Document {
 public:
  explicit TFrmBillPrintKHZENLOR(layout::Breakers& breakers);
  ~TFrmBillPrintKHZENLOR() override;

  void QuickRepBeforePrint();
  void QuickRepAfterPrint();
  void beforePrint() override { QuickRepBeforePrint(); }
  void afterPrint() override { QuickRepAfterPrint(); }

 private:
  layout::Breakers& breakers_;
};

}  // namespace bp::reports
