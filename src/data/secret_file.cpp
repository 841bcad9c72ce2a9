#include "data/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace bp::data {

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

UniqueFd openSecretFile(const std::string& path, std::string& problem) {
  problem.clear();
  // Without blocking: a FIFO opened for reading would wait for a writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    const int error = errno;
    struct stat link {};
    if (error == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) problem = "it is a symbolic link";
    errno = error;
    return {};
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return {};  // the close keeps errno
  if (!S_ISREG(status.st_mode)) {
    problem = "it is " + kindOf(status.st_mode);
  } else if ((status.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    problem = std::string("its mode ") + mode + " lets others than its owner read or write it";
  }
  if (!problem.empty()) return {};
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string secretFileProblem(const std::string& path) {
  std::string problem;
  openSecretFile(path, problem);  // the file, when it opens, is closed again at once
  return problem;
}

}  // namespace bp::data
