#include "batch/finisher.h"

namespace bp::batch {

Finisher::Finisher(Finish finish) : finish_(std::move(finish)), thread_([this] { serve(); }) {}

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
  changed_.wait(lock, [this] { return !file_; });
  file_.emplace(std::move(file));
  lock.unlock();
  changed_.notify_all();
}

void Finisher::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return file_ || ending_; });
    if (!file_) return;
    lock.unlock();
    finish_(*file_);
    lock.lock();
    file_.reset();  // the claim and the PDF's temporary file end here
    changed_.notify_all();
  }
}

}  // namespace bp::batch
