// The last step of a document in a mailing run: its PDF, written and durable,
// mailed to the investor. Only a document the server took is done; any other
// keeps its data file and its PDF for the next run.
#pragma once
#include "batch/data_file_job.h"
#include "batch/outcome.h"
#include "mailing/mailing_module.h"

namespace bp::batch {

// Mails the document whose outcome is `outcome` (the one finishDataFiles gave
// for `made`), unless it was not written or the run stops; the outcome then
// says what became of it. The message ends only once `mayEnd` (when given)
// says so: it waits for the run to record the worker's last outcome, and
// false (the run records no more) keeps the document unmailed as when the
// run stops before it. Never throws.
void mailDocument(const MadeFile& made, Outcome& outcome, mailing::Mailer& mailer, bool runStops,
                  const std::function<bool()>& mayEnd = {});

}  // namespace bp::batch
