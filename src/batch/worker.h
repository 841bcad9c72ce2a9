// A worker process of a batch run: sets the fonts and templates up once, then
// makes document after document as the run hands it data files, one at a
// time, until the run closes its end of the pipe.
#pragma once
#include <string>

#include "batch/options.h"

namespace bp::batch {

// A request: the data file and the PDF file to write ("" to print).
std::string encodeRequest(const std::string& path, const std::string& output);

// The worker's life, in the child process after fork: reads requests from
// `requests`, answers each with an outcome on `results`. Returns the process's
// exit code once the requests end.
int serveDocuments(int requests, int results, const BatchOptions& options);

}  // namespace bp::batch
