#include "job/prepared_job.h"

#include "engine/passes.h"

namespace bp::job {

PreparedJob prepareJob(const data::BillFile& bill, layout::Breakers& breakers) {
  return prepareJob(bill, bill.kind(), breakers);
}

PreparedJob prepareJob(const data::BillFile& bill, const std::string& kind, layout::Breakers& breakers) {
  PreparedJob job;
  job.document = reports::createDocument(kind, breakers);
  if (!job.document) return job;
  job.document->setInputs(bill);
  // Only the page count of the preparation pass is needed: its pages are not kept.
  job.document->TotalPages = engine::preparePassCount(*job.document);
  job.pages = job.document->TotalPages;
  job.preview = bill.wantsPreview();
  return job;
}

}  // namespace bp::job
