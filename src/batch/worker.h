// A worker process of a batch run: sets the fonts and templates up once, then
// makes document after document as the run hands it data files, until the
// run closes its end of the pipe. The run hands a worker several files at a
// time, so that it can make the next ones while the last are being finished.
#pragma once
#include <csignal>
#include <optional>
#include <string>

#include "batch/options.h"
#include "batch/outcome.h"

namespace bp::batch {

// A request: the data file and the PDF file to write ("" to print).
std::string encodeRequest(const std::string& path, const std::string& output);

// What a worker says, in the order of the files it was handed: "begun" when
// it takes the next file up, then that file's outcome.
inline constexpr char kResultMark = 'R';
inline const std::string kBegunMessage = "B";
std::string resultMessage(const Outcome& outcome);
// The outcome a message carries; nullopt for "begun".
std::optional<Outcome> decodeWorkerMessage(const std::string& message);

// Sent by the run to its workers when it stops: a worker begins no further
// file, finishes those it began, and ends.
inline constexpr int kStopTakingSignal = SIGUSR1;

// The worker's life, in the child process after fork: reads requests from
// `requests`, answers each on `results`. Returns the process's
// exit code once the requests end.
int serveDocuments(int requests, int results, const BatchOptions& options);

}  // namespace bp::batch
