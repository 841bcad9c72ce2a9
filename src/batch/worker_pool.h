// The run's side of its worker processes: starting them (forked before the
// run has any application object, so each sets Qt up cleanly), handing each
// up to two groups of data files at a time (it makes one group while the
// other is being finished), reading their outcomes, telling them which ones
// the run has recorded, and noticing a worker that died on a document.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "batch/finisher.h"
#include "batch/frames.h"
#include "batch/options.h"
#include "batch/outcome.h"
#include "batch/worker.h"
#include "data/shared_memory.h"
#include "data/unique_fd.h"

namespace bp::batch {

struct Finished {
  std::string path;
  Outcome outcome;
  long milliseconds = 0;
  pid_t worker = -1;  // the worker that answered for it, awaiting the run's word; -1: the run's own outcome
};

class WorkerPool {
 public:
  // Throws data::Failure when no memory can be shared with the workers.
  WorkerPool(const BatchOptions& options, int size);
  ~WorkerPool();  // closes the requests and waits for every worker
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  bool hasRoom() const;  // a worker can take another data file
  bool busy() const;     // a data file is in progress
  // Hands the data file to the worker with the fewest (started when needed);
  // the request goes out with the next wait. Returns this file as settled when
  // no worker can be started.
  std::vector<Finished> start(const std::string& path, const std::string& output);
  // Sends the requests handed since the last wait, then waits up to `timeout`
  // for data files to finish, or for `wakeFd` to become readable; returns
  // those that finished, and those of a worker found dead.
  std::vector<Finished> wait(std::chrono::milliseconds timeout, int wakeFd);
  // The run stops: each worker finishes the documents it has begun and gives
  // back the files it has not (they are left as they are, for the next run).
  void stopTaking();
  std::size_t givenBack() const { return givenBack_; }
  // The file's outcome is recorded (its report line on disk, its data file
  // deleted when due): its worker may let the file go. Told to the workers
  // with the next tellRecorded, which also tells them when the run stops.
  void recorded(const Finished& file);
  void tellRecorded();
  // No outcome will be recorded any more: the workers are told so, and stop.
  void recordNoMore();

 private:
  // Two of a worker's groups: it makes one while the other is finished.
  static constexpr std::size_t kFilesPerWorker = 2 * Finisher::kGroup;

  struct InFlight {
    std::string path, output;
    std::chrono::steady_clock::time_point handed;
  };
  struct Worker {
    pid_t pid = -1;
    data::UniqueFd requests;  // our end: write
    data::UniqueFd results;   // our end: read
    data::UniqueFd records;   // our end of the run's word on its outcomes: write
    FrameReader reader;
    std::string unsent;           // requests not yet written
    BegunCount* begun = nullptr;  // files it took up, in the memory it shares with the run
    std::uint64_t answered = 0;   // outcomes read from it
    std::uint64_t recorded = 0;   // of those, recorded
    bool untold = false;          // recorded has grown since it was last told
    bool toldStops = false;       // it was told that the run stops
    std::deque<InFlight> files;   // in the order handed over
  };

  bool spawn(Worker& worker);
  std::string stop(Worker& worker);  // closes, reaps; how it ended
  void forget(Worker& worker);       // closes what is left of an ended worker
  // Ends a worker that died or misbehaved, and takes the outcomes it sent
  // before; how it ended.
  std::string end(Worker& worker, std::vector<Finished>& finished);
  // Files it took up and did not answer for: the first ones it holds.
  std::size_t takenUp(const Worker& worker) const;
  bool queue(Worker& worker, const InFlight& file);
  void sendRequests(std::vector<Finished>& finished);
  void read(Worker& worker, std::vector<Finished>& finished);
  void takeOutcomes(Worker& worker, std::vector<Finished>& finished);  // those read, in the order of its files
  void replace(Worker& worker, std::vector<Finished>& finished);
  void settle(Worker& worker, std::vector<Finished>& finished);
  static Finished failed(const InFlight& file, std::string error);
  static std::string startFailure();

  const BatchOptions& options_;
  data::SharedAtomics<std::uint64_t> begun_;  // one counter per worker, shared with the workers
  std::vector<Worker> workers_;
  bool stopping_ = false;
  std::size_t givenBack_ = 0;
};

}  // namespace bp::batch
