// The run's side of its worker processes: starting them (forked before the
// run has any application object, so each sets Qt up cleanly), handing each
// one data file at a time, and noticing a worker that died on a document.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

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

  bool hasIdleWorker() const;
  bool busy() const;  // a data file is in progress
  // Hands the data file to an idle worker (started when needed). Returns the
  // outcome at once when no worker can be started.
  std::optional<Finished> start(const std::string& path, const std::string& output);
  // Waits up to `timeout` for data files to finish, or for `wakeFd` to become
  // readable; returns those that finished.
  std::vector<Finished> wait(std::chrono::milliseconds timeout, int wakeFd);

 private:
  struct Worker {
    pid_t pid = -1;
    int requests = -1;  // our end: write
    int results = -1;   // our end: read
    bool busy = false;
    std::string path;
    std::chrono::steady_clock::time_point started;
  };

  bool spawn(Worker& worker);
  std::string stop(Worker& worker);  // closes, reaps; how it ended
  Finished finish(Worker& worker, Outcome outcome);

  const BatchOptions& options_;
  std::vector<Worker> workers_;
};

}  // namespace bp::batch
