// The run's side of its worker processes: starting them (forked before the
// run has any application object, so each sets Qt up cleanly), handing each
// up to two groups of data files at a time (it makes one group while the
// other is being finished), and noticing a worker that died on a document.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "batch/finisher.h"
#include "batch/options.h"
#include "batch/outcome.h"

namespace bp::batch {

struct Finished {
  std::string path;
  Outcome outcome;
  long milliseconds = 0;
};

class WorkerPool {
 public:
  WorkerPool(const BatchOptions& options, int size);
  ~WorkerPool();  // closes the requests and waits for every worker
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  bool hasRoom() const;  // a worker can take another data file
  bool busy() const;     // a data file is in progress
  // Hands the data file to the worker with the fewest (started when needed).
  // Returns the files settled on the way: this one when no worker can be
  // started, and those of a worker found dead.
  std::vector<Finished> start(const std::string& path, const std::string& output);
  // Waits up to `timeout` for data files to finish, or for `wakeFd` to become
  // readable; returns those that finished.
  std::vector<Finished> wait(std::chrono::milliseconds timeout, int wakeFd);
  // The run stops: each worker finishes the documents it has begun and gives
  // back the files it has not (they are left as they are, for the next run).
  void stopTaking();
  std::size_t givenBack() const { return givenBack_; }

 private:
  // Two of a worker's groups: it makes one while the other is finished.
  static constexpr std::size_t kFilesPerWorker = 2 * Finisher::kGroup;

  struct InFlight {
    std::string path, output;
    std::chrono::steady_clock::time_point started;  // handed over, then begun
    bool begun = false;  // the worker took it up
  };
  struct Worker {
    pid_t pid = -1;
    int requests = -1;  // our end: write
    int results = -1;   // our end: read
    std::deque<InFlight> files;  // in the order handed over
  };

  bool spawn(Worker& worker);
  std::string stop(Worker& worker);  // closes, reaps; how it ended
  bool send(Worker& worker, const InFlight& file);
  void replace(Worker& worker, std::vector<Finished>& finished);
  void settle(Worker& worker, std::vector<Finished>& finished);
  static Finished failed(const InFlight& file, std::string error);
  static std::string startFailure();

  const BatchOptions& options_;
  std::vector<Worker> workers_;
  bool stopping_ = false;
  std::size_t givenBack_ = 0;
};

}  // namespace bp::batch
