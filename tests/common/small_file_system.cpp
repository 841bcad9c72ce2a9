#include "common/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bp::test {

std::string SmallFileSystem::unavailable() {
  if (::geteuid() != 0) return "mounting a small file system (tmpfs) needs root";
  return "";
}

SmallFileSystem::SmallFileSystem(std::string folder, std::size_t bytes, std::size_t inodes)
    : folder_(std::move(folder)) {
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (inodes > 0) options += ",nr_inodes=" + std::to_string(inodes);
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    throw std::runtime_error("cannot mount a tmpfs at " + folder_ + ": " + std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem() {
  // A process of the test still holding a file there keeps it busy: then it
  // goes once that process lets go.
  if (::umount(folder_.c_str()) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallFileSystem::fill(const std::string& name) const {
  const int fd = ::open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + name + " on the small file system");
  const std::vector<char> block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

}  // namespace bp::test
