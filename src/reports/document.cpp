#include "reports/document.h"

#include <stdexcept>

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

engine::Element* Document::require(const std::string& name) const {
  engine::Element* e = element(name);
  if (!e) throw std::logic_error("the template of " + title() + " has no element " + name);
  return e;
}

engine::Band* Document::requireBand(const std::string& name) const {
  engine::Band* b = band(name);
  if (!b) throw std::logic_error("the template of " + title() + " has no band " + name);
  return b;
}

std::unique_ptr<Document> createDocument(const std::string& kind, layout::Breakers& breakers) {
  if (kind == "0") return std::make_unique<TFrmBillPrintKHZENLOR>(breakers);
  if (kind == "1") return std::make_unique<TFrmBillPrintDZDZENLOR>(breakers);
  if (kind == "2") return std::make_unique<TFrmBillPrintZCZMZENLOR>(breakers);
  return nullptr;
}

}  // namespace bp::reports
