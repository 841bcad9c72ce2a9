#include "job/empty_document.h"

#include "data/bill_file.h"
#include "engine/passes.h"
#include "job/prepared_job.h"

namespace bp::job {

namespace {

constexpr const char* kAnyDate = "20000101";

}  // namespace

std::optional<engine::PageStore> pagesWithoutData(const std::string& kind, layout::Breakers& breakers) {
  data::BillFile bill;  // no record to cut
  bill.lines.loadFromBytes(kind + "\n0\n" + kAnyDate + "\n" + kAnyDate + "\n");
  const PreparedJob prepared = prepareJob(bill, kind, breakers);
  if (!prepared.document) return std::nullopt;
  return engine::generatePass(*prepared.document);
}

}  // namespace bp::job
