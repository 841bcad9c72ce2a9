#include "reports/document.h"

#include "data/line_list.h"

#include "reports/UBillPrintDZDZENLOR.h"
#include "reports/UBillPrintKHZENLOR.h"
#include "reports/UBillPrintZCZMZENLOR.h"

namespace bp::reports {

void Document::setInputs(const std::string& fieldDelimiter, const std::string& quoteMark,
                         const data::LineList& lines) {
  FieldDelimiter = fieldDelimiter;
  QuoteMark = quoteMark;
  StartDateText = lines.line(2);
  EndDateText = lines.line(3);
  SourceLines = &lines;
  FirstLineIndex = 4;
  LastLineIndex = lines.count() - 1;
}

std::unique_ptr<Document> createDocument(const std::string& kind, layout::Breakers& breakers) {
  if (kind == "0") return std::make_unique<TFrmBillPrintKHZENLOR>(breakers);
  if (kind == "1") return std::make_unique<TFrmBillPrintDZDZENLOR>(breakers);
  if (kind == "2") return std::make_unique<TFrmBillPrintZCZMZENLOR>(breakers);
  return nullptr;
}

}  // namespace bp::reports
