#include "batch/frames.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "data/write_all.h"

namespace bp::batch {

namespace {

constexpr std::uint32_t kLargestMessage = 64u << 20;
constexpr std::size_t kReadSize = std::size_t{64} * 1024;

}  // namespace

void appendFrame(std::string& bytes, const std::string& message) {
  const auto length = static_cast<std::uint32_t>(message.size());
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes += message;
}

bool writeFrame(int fd, const std::string& message) {
  std::string bytes;
  appendFrame(bytes, message);
  return data::writeAll(fd, bytes);
}

bool FrameReader::fill() {
  if (at_ > 0) {  // what was taken goes
    buffer_.erase(0, at_);
    at_ = 0;
  }
  const std::size_t held = buffer_.size();
  buffer_.resize(held + kReadSize);
  ssize_t n;
  while ((n = ::read(fd_, buffer_.data() + held, kReadSize)) < 0 && errno == EINTR) {
  }
  buffer_.resize(held + (n > 0 ? static_cast<std::size_t>(n) : 0));
  return n > 0;
}

bool FrameReader::holdsMessage() const {
  std::uint32_t length = 0;
  if (buffer_.size() - at_ < sizeof length) return false;
  std::memcpy(&length, buffer_.data() + at_, sizeof length);
  return length > kLargestMessage || buffer_.size() - at_ - sizeof length >= length;
}

bool FrameReader::take(std::string& message) {
  if (broken_ || !holdsMessage()) return false;
  std::uint32_t length = 0;
  std::memcpy(&length, buffer_.data() + at_, sizeof length);
  if (length > kLargestMessage) {
    broken_ = true;
    return false;
  }
  message.assign(buffer_, at_ + sizeof length, length);
  at_ += sizeof length + length;
  return true;
}

bool FrameReader::next(std::string& message) {
  while (!take(message)) {
    if (broken_ || !fill()) return false;
  }
  return true;
}

}  // namespace bp::batch
