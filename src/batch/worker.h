// A worker process of a batch run: sets the fonts and templates up once, then
// makes document after document as the run hands it data files, until the
// run closes its end of the pipe. The run hands a worker several files at a
// time, so that it can make the next ones while the last are being finished.
#pragma once
#include <atomic>
#include <csignal>
#include <cstdint>

#include "batch/options.h"
#include "batch/outcome.h"

namespace bp::batch {

// What a worker says: the outcome of each file, in the order the files came,
// the outcomes of a group of files in one write. How many files it has taken
// up, the run reads from memory the two share (a counter the worker raises
// before it takes a file up), so that a file taken up costs no message.
using BegunCount = std::atomic<std::uint64_t>;
static_assert(BegunCount::is_always_lock_free, "the counter is shared between processes");

// Sent by the run to its workers when it stops: a worker begins no further
// file, finishes those it began, and ends.
inline constexpr int kStopTakingSignal = SIGUSR1;

// A worker's ends of its three pipes (batch/worker_messages.h).
struct WorkerEnds {
  int requests = -1;  // the run's requests: read
  int results = -1;   // the outcomes: write
  int records = -1;   // the run's word on them: read
};

// The worker's life, in the child process after fork: reads requests,
// answers each with its outcome, reads the run's word on them, counts the
// files it takes up in `begun`. Returns the process's exit code once the
// requests end.
int serveDocuments(const WorkerEnds& ends, BegunCount& begun, const BatchOptions& options);

}  // namespace bp::batch
