#include "job/kind_fonts.h"

#include "data/bill_file.h"
#include "engine/passes.h"
#include "job/prepared_job.h"

namespace bp::job {

namespace {

constexpr const char* kAnyDate = "20000101";

}  // namespace

const pdf::FixedFonts* KindFonts::of(const std::string& kind, layout::Breakers& breakers) {
  if (const auto found = kinds_.find(kind); found != kinds_.end()) return found->second.get();
  std::unique_ptr<pdf::FixedFonts>& fonts = kinds_[kind];
  try {
    data::BillFile bill;  // no record to cut
    bill.lines.loadFromBytes(kind + "\n0\n" + kAnyDate + "\n" + kAnyDate + "\n");
    if (const PreparedJob prepared = prepareJob(bill, kind, breakers); prepared.document)
      fonts = std::make_unique<pdf::FixedFonts>(engine::generatePass(*prepared.document));
  } catch (const std::exception&) {
    fonts.reset();  // each document cuts its own fonts, as it can
  }
  return fonts.get();
}

}  // namespace bp::job
