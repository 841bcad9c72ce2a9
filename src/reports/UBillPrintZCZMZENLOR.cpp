#include "reports/UBillPrintZCZMZENLOR.h"

#include "layout/line_breaker.h"

namespace bp::reports {

TFrmBillPrintZCZMZENLOR::TFrmBillPrintZCZMZENLOR(layout::Breakers& breakers) : Document("开放式基金 对账单"), breakers_(breakers) {}
TFrmBillPrintZCZMZENLOR::~TFrmBillPrintZCZMZENLOR() = default;

void TFrmBillPrintZCZMZENLOR::QuickRepBeforePrint() {}
void TFrmBillPrintZCZMZENLOR::QuickRepAfterPrint() {}

}  // namespace bp::reports
