// A batch run into print files (--print-files DIR): the run's list cut into
// shares of up to --print-file-size data files (in the list's order, or, with
// --order postcode, consecutive runs of the sorted list), each share made into
// one print file by a child process of its own, up to --jobs of them at once.
//
// Exactly once: a child claims each data file before it reads it and holds
// the claims until the run has recorded its outcomes; the manifest and then
// the PDF are put in place whole and durable; the run writes the data files'
// lines and the print file's, makes them durable, and only then deletes the
// data files of its mailpieces. A child that dies, or a print file whose lines
// cannot be written, leaves no print file: its data files are kept for the
// next run, which puts them into new print files.
#pragma once
#include <atomic>
#include <string>

#include "batch/options.h"
#include "batch/path_list.h"
#include "batch/run_report.h"

namespace bp::batch {

// Runs to the end of the list, or until `interrupted` (then the print files
// begun are finished, and no other is begun); `wakeFd` becomes readable on an
// interrupt. Returns how the run stopped before its end ("interrupted",
// "stopped"), "" when it did not.
std::string runPrintFiles(const BatchOptions& options, PathList& paths, RunReport& report,
                          const std::atomic<bool>& interrupted, int wakeFd);

}  // namespace bp::batch
