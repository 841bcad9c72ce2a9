// The transaction statement (kind "1").
#pragma once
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

 private:
  layout::Breakers& breakers_;
};

}  // namespace bp::reports
