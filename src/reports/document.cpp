#include "reports/document.h"

#include "data/bill_file.h"

#include "reports/UBillPrintDZDZENLOR.h"
#include "reports/UBillPrintKHZENLOR.h"
#include "reports/UBillPrintZCZMZENLOR.h"

namespace bp::reports {

void Document::setInputs(const data::BillFile& bill) {
  StartDateText = bill.lines.line(data::kStartDateLine);
  EndDateText = bill.lines.line(data::kEndDateLine);
  Bill = &bill;
}

std::unique_ptr<Document> createDocument(const std::string& kind, layout::Breakers& breakers) {
  if (kind == "0") return std::make_unique<TFrmBillPrintKHZENLOR>(breakers);
  if (kind == "1") return std::make_unique<TFrmBillPrintDZDZENLOR>(breakers);
  if (kind == "2") return std::make_unique<TFrmBillPrintZCZMZENLOR>(breakers);
  return nullptr;
}

}  // namespace bp::reports
