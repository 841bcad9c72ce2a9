// The steps every print job takes first with its bill data file, the single
// job, a batch's documents, each kind's fixed fonts and the fuzzing alike:
// the document of the file's kind made, its inputs set and its pages counted
// by the preparation pass. What the job then puts out (a preview, a printer,
// a PDF file) is the job's own.
#pragma once
#include <memory>
#include <string>

#include "data/bill_file.h"
#include "reports/document.h"

namespace bp::layout {
struct Breakers;
}

namespace bp::job {

struct PreparedJob {
  std::unique_ptr<reports::Document> document;  // nullptr: the kind makes no document, nothing is put out
  int pages = 0;                                // counted by the preparation pass (the document's TotalPages)
  bool preview = false;                         // line 1 asks for a preview
};

// The document of `bill`'s kind, compared byte for byte with "0", "1" and
// "2", using `breakers`. The document reads `bill` while it is used. Throws
// as the preparation pass does (data::Failure for a 41st field, a date that
// is no number).
PreparedJob prepareJob(const data::BillFile& bill, layout::Breakers& breakers);
// The same with the document of `kind`, whatever line 0 says.
PreparedJob prepareJob(const data::BillFile& bill, const std::string& kind, layout::Breakers& breakers);

}  // namespace bp::job
