#include "reports/UBillPrintDZDZENLOR.h"

#include "layout/line_breaker.h"

namespace bp::reports {

TFrmBillPrintDZDZENLOR::TFrmBillPrintDZDZENLOR(layout::Breakers& breakers) : Document("开放式基金 对账单"), breakers_(breakers) {}
TFrmBillPrintDZDZENLOR::~TFrmBillPrintDZDZENLOR() = default;

void TFrmBillPrintDZDZENLOR::QuickRepBeforePrint() {}
void TFrmBillPrintDZDZENLOR::QuickRepAfterPrint() {}

}  // namespace bp::reports
