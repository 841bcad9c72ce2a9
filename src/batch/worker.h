// A worker process of a batch run: sets the fonts and templates up once, then
// makes document after document as the run hands it data files, until the
// run closes its end of the pipe. The run hands a worker several files at a
// time, so that it can make the next ones while the last are being finished.
#pragma once
#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>

#include "batch/options.h"
#include "batch/outcome.h"

namespace bp::batch {

// A request: the data file and the PDF file to write ("" to print).
std::string encodeRequest(const std::string& path, const std::string& output);

// What a worker says: the outcome of each file, in the order the files came,
// the outcomes of a group of files in one write. How many files it has taken
// up, the run reads from memory the two share (a counter the worker raises
// before it takes a file up), so that a file taken up costs no message.
using BegunCount = std::atomic<std::uint64_t>;
static_assert(BegunCount::is_always_lock_free, "the counter is shared between processes");

// The run's word on a worker's outcomes, on a pipe of its own: how many of
// them (all told) it has recorded, their report lines on disk and the data
// files due deleted; and whether the run stops. The worker holds the claims
// of the files it answered for until they are recorded, and after a failure
// of an outside service begins no further file before the run's word on it.
std::string encodeRecorded(std::uint64_t count, bool runStops);

// Sent by the run to its workers when it stops: a worker begins no further
// file, finishes those it began, and ends.
inline constexpr int kStopTakingSignal = SIGUSR1;

// The worker's life, in the child process after fork: reads requests from
// `requests`, answers each on `results`, reads the run's word on them from
// `records`, counts the files it takes up in `begun`. Returns the process's
// exit code once the requests end.
int serveDocuments(int requests, int results, int records, BegunCount& begun, const BatchOptions& options);

}  // namespace bp::batch
