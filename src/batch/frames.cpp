#include "batch/frames.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace bp::batch {

namespace {

constexpr std::uint32_t kLargestMessage = 64u << 20;

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readAll(int fd, char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFrame(int fd, const std::string& message) {
  const auto length = static_cast<std::uint32_t>(message.size());
  std::string frame(sizeof length, '\0');
  std::memcpy(frame.data(), &length, sizeof length);
  frame += message;
  return writeAll(fd, frame.data(), frame.size());
}

bool readFrame(int fd, std::string& message) {
  std::uint32_t length = 0;
  if (!readAll(fd, reinterpret_cast<char*>(&length), sizeof length) || length > kLargestMessage) return false;
  message.assign(length, '\0');
  return readAll(fd, message.data(), length);
}

}  // namespace bp::batch
