// One data file of a batch run, done in a worker process by the single job's
// rules: claimed, loaded, its document made (the preparation pass counts the
// pages, the output pass writes or prints them), and the file deleted only
// after its document was written or accepted by the print service, and only
// while it is still the file that was loaded.
#pragma once
#include <string>

#include "batch/options.h"
#include "batch/outcome.h"

namespace bp::layout {
struct Breakers;
}

namespace bp::batch {

// `output` is the PDF file to write, or "" to print on the run's queue. Never
// throws: a failure is the outcome's error, and the file is kept.
Outcome runDataFile(const std::string& path, const std::string& output, const BatchOptions& options,
                    layout::Breakers& breakers);

}  // namespace bp::batch
