// Taking a data file for this run before reading it: an advisory lock
// (flock) on the open file, held until the file is deleted or left, so that
// runs given overlapping lists, on one machine or on several over a shared
// folder, never both make the same document.
#pragma once
#include <string>

#include "data/unique_fd.h"

namespace bp::batch {

class Claim {
 public:
  enum class Result {
    Taken,       // the file is ours: fd() is open on it and locked
    Missing,     // no file at the path (or it went while it was being claimed)
    Held,        // another run holds it
    Unopenable,  // it cannot be opened for reading, or is no plain file
  };

  explicit Claim(const std::string& path);
  // Ending, it leaves the file: the lock goes with the descriptor.
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

  Result result() const { return result_; }
  int fd() const { return fd_.get(); }

 private:
  Result result_ = Result::Missing;
  data::UniqueFd fd_;
};

}  // namespace bp::batch
