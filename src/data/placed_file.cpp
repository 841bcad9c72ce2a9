#include "data/placed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "data/write_all.h"

namespace bp::data {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

mode_t newFileMode() {
  // The umask can only be read by setting it; it is read once, before any
  // other thread could depend on it.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// A new hidden name beside `path`, as a file open for reading and writing;
// -1 when none could be made.
int openHidden(const std::string& path, std::string& hidden) {
  const std::filesystem::path target(path);
  std::string name = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) hidden = name;
  return fd;
}

bool linkByDescriptor(int fd, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

PlacedFile::PlacedFile(std::string path) : path_(std::move(path)) {
  struct stat existing {};
  const bool replaces = ::stat(path_.c_str(), &existing) == 0;
  if (replaces && (S_ISDIR(existing.st_mode) || ::access(path_.c_str(), W_OK) != 0)) {
    if (S_ISDIR(existing.st_mode)) errno = EISDIR;
    return;
  }
  const mode_t mode = replaces ? (existing.st_mode & 07777) : newFileMode();
  fd_ = ::open(folderOf(path_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd_ < 0) fd_ = openHidden(path_, hidden_);  // no nameless files here
  // A named file starts as 0600, and the umask would narrow a kept mode.
  if (fd_ >= 0 && (replaces || !hidden_.empty()) && ::fchmod(fd_, mode) != 0) failed_ = true;
  buffer_.reserve(kBufferSize);
}

PlacedFile::~PlacedFile() {
  if (!hidden_.empty() && !placed_) ::unlink(hidden_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

bool PlacedFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (buffer_.size() + bytes.size() > kBufferSize && !flush()) return false;
  if (bytes.size() < kBufferSize) {
    buffer_.append(bytes);
    return true;
  }
  if (!writeAll(fd_, bytes)) return !(failed_ = true);
  return true;
}

bool PlacedFile::flush() {
  if (!writeAll(fd_, buffer_)) return !(failed_ = true);
  buffer_.clear();
  return true;
}

bool PlacedFile::complete() {
  if (fd_ < 0 || failed_ || !flush()) return false;
  std::string().swap(buffer_);
  return true;
}

bool PlacedFile::readAt(std::size_t offset, std::size_t size, std::string& into) {
  if (fd_ < 0 || failed_ || !flush()) return false;
  into.resize(size);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::pread(fd_, into.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error, or the end of the file
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PlacedFile::writeAt(std::size_t offset, std::string_view bytes) {
  if (fd_ < 0 || failed_ || !flush()) return false;
  return writeAllAt(fd_, bytes, offset) || !(failed_ = true);
}

bool PlacedFile::sync(int (*call)(int)) {
  if (fd_ < 0 || failed_ || !flush()) return false;
  while (call(fd_) != 0)
    if (errno != EINTR) return !(failed_ = true);
  return true;
}

bool PlacedFile::makeDurable() { return sync(::fdatasync); }

bool PlacedFile::syncFileSystem() { return sync(::syncfs); }

bool PlacedFile::place() {
  if (fd_ < 0 || failed_ || placed_ || !flush()) return false;
  if (!hidden_.empty()) {
    placed_ = ::rename(hidden_.c_str(), path_.c_str()) == 0;
    return placed_;
  }
  if (linkByDescriptor(fd_, path_)) return placed_ = true;
  if (errno != EEXIST) return false;
  // Replacing a file: a hidden name first, then renamed over it in one step.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    const int probe = openHidden(path_, name);
    if (probe < 0) return false;
    ::close(probe);
    ::unlink(name.c_str());
    if (!linkByDescriptor(fd_, name)) {
      if (errno == EEXIST) continue;
      return false;
    }
    placed_ = ::rename(name.c_str(), path_.c_str()) == 0;
    if (!placed_) ::unlink(name.c_str());
    return placed_;
  }
  return false;
}

bool PlacedFile::placeDurably() { return makeDurable() && place() && syncFolder(folderOf(path_)); }

bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int result;
  while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  ::close(fd);
  return result == 0;
}

std::vector<bool> placeTogether(const std::vector<PlacedFile*>& files) {
  std::vector<std::string> folders;
  for (const PlacedFile* file : files) folders.push_back(folderOf(file->path()));
  // One pass of the file system's write-back for the whole group, and one
  // flush of the disk's cache, in place of one of each for every file: the
  // bytes of every file in a folder, and anything else on its file system
  // still to be written, are on the disk once syncfs has returned for it.
  std::map<std::string, bool> synced;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i]->complete()) continue;
    const auto [at, isNew] = synced.emplace(folders[i], false);
    if (isNew) at->second = files[i]->syncFileSystem();
  }
  // Then the names: each file put in place, and each folder synced once.
  std::vector<bool> placed(files.size(), false);
  std::map<std::string, bool> named;
  for (std::size_t i = 0; i < files.size(); ++i) {
    placed[i] = synced[folders[i]] && files[i]->place();
    if (placed[i]) named.emplace(folders[i], false);
  }
  for (auto& [folder, ok] : named) ok = syncFolder(folder);
  for (std::size_t i = 0; i < files.size(); ++i) placed[i] = placed[i] && named[folders[i]];
  return placed;
}

}  // namespace bp::data
