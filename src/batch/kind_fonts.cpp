#include "batch/kind_fonts.h"

#include "data/bill_file.h"
#include "engine/passes.h"
#include "reports/document.h"

namespace bp::batch {

namespace {

constexpr const char* kAnyDate = "20000101";

}  // namespace

const pdf::FixedFonts* KindFonts::of(const std::string& kind, layout::Breakers& breakers) {
  if (const auto found = kinds_.find(kind); found != kinds_.end()) return found->second.get();
  std::unique_ptr<pdf::FixedFonts>& fonts = kinds_[kind];
  try {
    data::BillFile bill;  // no record to cut
    bill.lines.loadFromBytes(kind + "\n0\n" + kAnyDate + "\n" + kAnyDate + "\n");
    if (std::unique_ptr<reports::Document> document = reports::createDocument(kind, breakers)) {
      document->setInputs(bill);
      document->TotalPages = engine::preparePassCount(*document);
      fonts = std::make_unique<pdf::FixedFonts>(engine::generatePass(*document));
    }
  } catch (const std::exception&) {
    fonts.reset();  // each document cuts its own fonts, as it can
  }
  return fonts.get();
}

}  // namespace bp::batch
