#include "batch/finisher.h"

#include <algorithm>

namespace bp::batch {

Finisher::Finisher(FinishGroup finish) : finish_(std::move(finish)), thread_([this] { serve(); }) {}

Finisher::~Finisher() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Finisher::hand(MadeFile file) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return files_.size() < 2 * kGroup; });
  files_.push_back(std::move(file));
  lock.unlock();
  changed_.notify_all();
}

void Finisher::goNow() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    goNow_ = !files_.empty();  // none held: the last ones are already on their way
  }
  changed_.notify_all();
}

void Finisher::finishAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  goNow_ = !files_.empty();
  changed_.notify_all();
  changed_.wait(lock, [this] { return files_.empty() && !working_; });
}

void Finisher::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return files_.size() >= kGroup || (!files_.empty() && goNow_) || ending_; });
    if (files_.empty()) return;  // ending, nothing held
    const std::size_t count = std::min(files_.size(), kGroup);
    std::vector<MadeFile> group;
    group.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      group.push_back(std::move(files_.front()));
      files_.pop_front();
    }
    if (files_.empty()) goNow_ = false;
    working_ = true;
    lock.unlock();
    changed_.notify_all();
    finish_(group);
    group.clear();  // the claims and the unplaced PDFs end here
    lock.lock();
    working_ = false;
    changed_.notify_all();
  }
}

}  // namespace bp::batch
