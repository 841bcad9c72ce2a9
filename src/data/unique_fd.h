// Owners of file descriptors: one descriptor closed when its owner ends, and
// the two ends of a pipe. Moved, never copied.
#pragma once
#include <utility>

namespace bp::data {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }  // -1: none
  bool valid() const { return fd_ >= 0; }
  // Lets the descriptor go without closing it.
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor held (errno as it was), then holds `fd`.
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A pipe, both ends closed on exec.
struct Pipe {
  UniqueFd read, write;

  // Opens one with the further status flags (O_NONBLOCK); false, errno telling
  // why, when the system gives none: both ends stay closed then.
  bool open(int flags = 0);
};

}  // namespace bp::data
