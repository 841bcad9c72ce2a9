// A whole fill and layout of a document from arbitrary file contents, run as a
// print job runs it: the preparation pass, then, by line 1, a preview pass or
// a second pass followed by after-print (what printing does, without the
// printer). The document kind comes from the file's own line 0; files whose
// line 0 selects nothing are laid out as each of the three kinds. Both passes
// must give the same number of pages; the pages are then painted small and
// written as JSON, so the drawing of arbitrary texts is covered too.
#include "data/bill_file.h"
#include "data/failure.h"
#include "engine/page_store.h"
#include "engine/passes.h"
#include "job/prepared_job.h"
#include "layout/line_breaker.h"
#include "paint/painter.h"

#include "data_file_input.h"

namespace {

void runJob(const bp::data::BillFile& bill, const char* kind) {
  bp::layout::Breakers breakers;
  bp::job::PreparedJob job;
  bp::engine::PageStore pages;
  try {
    job = bp::job::prepareJob(bill, kind, breakers);
    if (!job.document) __builtin_trap();
    pages = bp::engine::previewPass(*job.document);
    if (!job.preview) job.document->afterPrint();
  } catch (const bp::data::Failure&) {
    return;  // a failure the print job reports (a 41st field, a date that is no number)
  }
  if (job.pages < 1 || static_cast<int>(pages.pages.size()) != job.pages) __builtin_trap();
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    if (pages.pages[i].number != static_cast<int>(i) + 1) __builtin_trap();  // numbered 1..n in order
    bp::paint::renderPage(pages.pages[i], 12);
  }
  if (pages.toJson().empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::startQt("fuzz_document");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::forEachKind(data, size, runJob);
  return 0;
}
