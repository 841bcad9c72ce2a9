#include "reports/UBillPrintKHZENLOR.h"

#include "layout/line_breaker.h"

namespace bp::reports {

TFrmBillPrintKHZENLOR::TFrmBillPrintKHZENLOR(layout::Breakers& breakers) : Document("开放式基金 开户确认书"), breakers_(breakers) {}
TFrmBillPrintKHZENLOR::~TFrmBillPrintKHZENLOR() = default;

void TFrmBillPrintKHZENLOR::QuickRepBeforePrint() {}
void TFrmBillPrintKHZENLOR::QuickRepAfterPrint() {}

}  // namespace bp::reports
