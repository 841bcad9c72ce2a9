// Memory shared with the processes forked after it is made, and atomics in
// it: the counters and the pace a batch run shares with its workers.
//
// One failure rule: when the system gives no such memory, the owner throws
// data::Failure ("Cannot share <what>: <the system's reason>"). Each is made
// before the run begins anything, so such a run ends at its start, with that
// message, and leaves every data file as it was.
#pragma once
#include <atomic>
#include <cstddef>
#include <new>
#include <string>
#include <utility>

namespace bp::data {

// Bytes mapped shared and anonymous, zeroed; unmapped by their owner. A size
// of 0 is a failure (the system maps no such memory).
class SharedMemory {
 public:
  SharedMemory(std::size_t size, const std::string& what);
  ~SharedMemory();
  SharedMemory(SharedMemory&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  SharedMemory& operator=(SharedMemory&& other) noexcept {  // `other` unmaps what this held
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    return *this;
  }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  char* bytes() const { return bytes_; }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// `count` atomics starting at zero, each on a cache line of its own, so that
// two processes never write to one line.
template <typename T>
class SharedAtomics {
  static_assert(std::atomic<T>::is_always_lock_free, "shared between processes");
  static_assert(sizeof(std::atomic<T>) <= 64);

 public:
  static constexpr std::size_t kSpacing = 64;

  SharedAtomics(std::size_t count, const std::string& what) : memory_(count * kSpacing, what), count_(count) {
    for (std::size_t i = 0; i < count; ++i) new (memory_.bytes() + i * kSpacing) std::atomic<T>(T{});
  }

  std::atomic<T>& operator[](std::size_t i) const {
    return *std::launder(reinterpret_cast<std::atomic<T>*>(memory_.bytes() + i * kSpacing));
  }
  std::size_t size() const { return count_; }

 private:
  SharedMemory memory_;
  std::size_t count_;
};

}  // namespace bp::data
