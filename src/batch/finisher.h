// The second stage of a worker: finishes made files (their PDFs made durable
// and put in place, the data files deleted, the outcomes sent) on a thread
// that lives as long as the worker, while the worker makes the next ones.
//
// Files are finished in groups of up to kGroup, so that the group's PDFs wait
// on the disk once, not once each. A group goes when it is full, or at once
// when the worker has nothing more to make for now (goNow), so that no file
// waits for others that are not coming.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/data_file_job.h"

namespace bp::batch {

class Finisher {
 public:
  static constexpr std::size_t kGroup = 8;
  using FinishGroup = std::function<void(std::vector<MadeFile>&)>;

  explicit Finisher(FinishGroup finish);
  // Finishes every file it holds, then ends its thread.
  ~Finisher();
  Finisher(const Finisher&) = delete;
  Finisher& operator=(const Finisher&) = delete;

  // Takes the file; waits while two groups are already waiting. Files are
  // finished in the order they come.
  void hand(MadeFile file);
  // The files held go as one group as soon as the last group is done.
  void goNow();
  // Every file held goes now; returns once each one is finished.
  void finishAll();

 private:
  void serve();

  FinishGroup finish_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<MadeFile> files_;  // handed, not yet taken up
  bool goNow_ = false;
  bool working_ = false;  // a group is being finished
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace bp::batch
