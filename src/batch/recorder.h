// The run's record of what became of its data files. The outcomes are taken
// as they come, a batch at a time: each one's report line is written, the
// batch's lines are made durable together (fsync), and only then is each data
// file that is due deleted, while the worker that made its document still
// holds its claim; then the workers hear that their files are recorded. So no
// data file is deleted without its line on disk.
//
// It also tells when the run must stop by itself: a report line that cannot
// be written (the document keeps its data file, and nothing further is
// recorded or deleted), or an outside service that failed again and again.
#pragma once
#include <string>
#include <vector>

#include "batch/run_report.h"
#include "batch/service_streak.h"
#include "batch/worker_pool.h"

namespace bp::batch {

// Deletes the data file when its outcome says so, only while it is still the
// file that was loaded; a file that stays is told in a further line.
void deleteDataFileWhenDue(RunReport& report, const std::string& path, const Outcome& outcome, long milliseconds);

class Recorder {
 public:
  Recorder(RunReport& report, WorkerPool& pool) : report_(report), pool_(pool) {}

  // Records the files' outcomes in their order. When the run must stop, the
  // workers are told so (with the word on these outcomes) and the reason is
  // on standard error.
  void record(const std::vector<Finished>& files);

  // Why the run stopped by itself; "" while it goes on.
  const std::string& stopReason() const { return stopReason_; }

 private:
  void deleteWhenDue(const Finished& file);
  void stop(const std::string& reason);

  RunReport& report_;
  WorkerPool& pool_;
  ServiceStreak streak_;
  std::string stopReason_;
};

}  // namespace bp::batch
