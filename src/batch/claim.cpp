#include "batch/claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bp::batch {

namespace {

// A run that finished the file deletes it while holding the lock; another run
// may then put a new file at the path. A few rounds settle which file the path
// names.
constexpr int kRounds = 3;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

Claim::Claim(const std::string& path) {
  for (int round = 0; round < kRounds; ++round) {
    // Not blocking: a pipe or device listed by mistake must not stop the run.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd_.valid()) {
      result_ = (errno == ENOENT) ? Result::Missing : Result::Unopenable;
      return;
    }
    struct stat opened {};
    if (::fstat(fd_.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
      result_ = Result::Unopenable;
      return;
    }
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      result_ = (errno == EWOULDBLOCK) ? Result::Held : Result::Unopenable;
      return;
    }
    // Locked: is it still the file at the path, or one a finished run deleted?
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && sameFile(now, opened)) {
      ::fcntl(fd_.get(), F_SETFL, ::fcntl(fd_.get(), F_GETFL) & ~O_NONBLOCK);
      result_ = Result::Taken;
      return;
    }
    fd_.reset();
    result_ = Result::Missing;
  }
}

}  // namespace bp::batch
