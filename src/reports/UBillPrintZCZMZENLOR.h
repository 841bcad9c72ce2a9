// The fund balance certificate (kind "2").
#pragma once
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

 private:
  layout::Breakers& breakers_;
};

}  // namespace bp::reports
