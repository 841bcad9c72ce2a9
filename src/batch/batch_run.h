// A batch run: many data files turned into PDF files or print jobs, each by
// the single job's rules, by a few long-lived worker processes.
#pragma once
#include "batch/options.h"

namespace bp::batch {

// Runs the batch to its end, or until SIGINT or SIGTERM: then no new data file
// is started, those in progress are finished, and the run ends with 1.
// Returns the exit code: 0 when no data file failed, 1 otherwise. Must run
// before any application object exists (the workers are forked from here).
int runBatch(const BatchOptions& given);

}  // namespace bp::batch
