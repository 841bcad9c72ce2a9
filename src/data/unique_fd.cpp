#include "data/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace bp::data {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) {
    const int error = errno;
    ::close(fd_);
    errno = error;
  }
  fd_ = fd;
}

bool Pipe::open(int flags) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | flags) != 0) {
    read.reset();
    write.reset();
    return false;
  }
  read.reset(ends[0]);
  write.reset(ends[1]);
  return true;
}

}  // namespace bp::data
