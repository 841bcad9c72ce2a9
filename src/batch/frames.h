// Messages between the run and its worker processes over pipes: each message
// is its length (4 bytes, host order) followed by its bytes.
#pragma once
#include <cstddef>
#include <string>

namespace bp::batch {

// Adds the message to `bytes`, for writing several with one data::writeAll.
void appendFrame(std::string& bytes, const std::string& message);
// Writes one whole message; false when the other end is gone.
bool writeFrame(int fd, const std::string& message);

// Reads the messages of a pipe, as many at a time as one read brings.
class FrameReader {
 public:
  explicit FrameReader(int fd = -1) : fd_(fd) {}

  // One read of what the pipe holds (waiting when it holds nothing); false at
  // its end (the other end closed or died).
  bool fill();
  // The next whole message read so far, without reading; false when none is
  // whole yet or the bytes are broken.
  bool take(std::string& message);
  // The next whole message, reading as needed; false at the end of the pipe
  // or on a broken message.
  bool next(std::string& message);
  // A whole message is held: next() will not wait.
  bool holdsMessage() const;
  // The bytes read are no message.
  bool broken() const { return broken_; }

 private:
  int fd_;
  std::string buffer_;
  std::size_t at_ = 0;  // where the unread messages start
  bool broken_ = false;
};

}  // namespace bp::batch
