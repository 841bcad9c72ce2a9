#include "data/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace bp::data {

namespace {

// Writes with `write(bytes, done)` until every byte is taken.
template <typename Write>
bool writeEvery(std::string_view bytes, Write write) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(bytes.substr(done), done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // took nothing and said no reason
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  return writeEvery(bytes, [fd](std::string_view rest, std::size_t) { return ::write(fd, rest.data(), rest.size()); });
}

bool writeAllAt(int fd, std::string_view bytes, std::size_t offset) {
  return writeEvery(bytes, [fd, offset](std::string_view rest, std::size_t done) {
    return ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(offset + done));
  });
}

}  // namespace bp::data
