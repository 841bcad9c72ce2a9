// The second stage of a worker: finishes one made file at a time (its PDF made
// durable and put in place, the data file deleted, the outcome sent) on a
// thread that lives as long as the worker, while the worker makes the next.
// A thread per file would cost a thread's start and end, and the unmapping of
// its stack, for every document.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/data_file_job.h"

namespace bp::batch {

class Finisher {
 public:
  using Finish = std::function<void(MadeFile&)>;

  explicit Finisher(Finish finish);
  // Finishes the file it holds, then ends its thread.
  ~Finisher();
  Finisher(const Finisher&) = delete;
  Finisher& operator=(const Finisher&) = delete;

  // Waits until the file handed before is finished, then takes this one: the
  // files are finished in the order they come, and at most one waits.
  void hand(MadeFile file);

 private:
  void serve();

  Finish finish_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<MadeFile> file_;  // handed, not yet finished
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace bp::batch
