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

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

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

// Why the file failed; EIO when it kept no reason.
int errorOf(const PlacedFile& file) { return file.error() != 0 ? file.error() : EIO; }

bool linkByDescriptor(int fd, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

PlacedFile::PlacedFile(std::string path, bool keepBytes) : path_(std::move(path)), keepBytes_(keepBytes) {
  struct stat existing {};
  const bool replaces = ::stat(path_.c_str(), &existing) == 0;
  if (replaces && (S_ISDIR(existing.st_mode) || ::access(path_.c_str(), W_OK) != 0)) {
    error_ = S_ISDIR(existing.st_mode) ? EISDIR : errno;
    return;
  }
  const mode_t mode = replaces ? (existing.st_mode & 07777) : newFileMode();
  fd_.reset(::open(folderOf(path_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  if (!fd_.valid()) fd_.reset(openHidden(path_, hidden_));  // no nameless files here
  if (!fd_.valid()) {
    fail();
    return;
  }
  // A named file starts as 0600, and the umask would narrow a kept mode.
  if ((replaces || !hidden_.empty()) && ::fchmod(fd_.get(), mode) != 0) fail();
  // A kept PDF is 100 to 200 KB: room for it from the start, not copied as it grows.
  buffer_.reserve(keepBytes_ ? 4 * kBufferSize : kBufferSize);
}

PlacedFile::~PlacedFile() {
  if (!hidden_.empty() && !placed_) ::unlink(hidden_.c_str());
}

bool PlacedFile::fail() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return false;
}

bool PlacedFile::write(std::string_view bytes) {
  if (!fd_.valid() || error_) return false;
  if (keepBytes_) {
    // Everything stays in the buffer; what is not yet in the file goes out a buffer's worth at a time.
    buffer_.append(bytes);
    return buffer_.size() - unwritten_ < kBufferSize || flush();
  }
  if (buffer_.size() + bytes.size() > kBufferSize && !flush()) return false;
  if (bytes.size() < kBufferSize) {
    buffer_.append(bytes);
    return true;
  }
  if (!writeAll(fd_.get(), bytes)) return fail();
  return true;
}

bool PlacedFile::flush() {
  if (!writeAll(fd_.get(), std::string_view(buffer_).substr(unwritten_))) return fail();
  if (keepBytes_)
    unwritten_ = buffer_.size();
  else
    buffer_.clear();
  return true;
}

bool PlacedFile::complete() {
  if (!fd_.valid() || error_ || !flush()) return false;
  if (!keepBytes_) std::string().swap(buffer_);
  return true;
}

bool PlacedFile::readAt(std::size_t offset, std::size_t size, std::string& into) {
  if (!fd_.valid() || error_ || !flush()) return false;
  if (keepBytes_) {
    if (offset > buffer_.size() || size > buffer_.size() - offset) return false;  // past the end
    into.assign(buffer_, offset, size);
    return true;
  }
  into.resize(size);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::pread(fd_.get(), into.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) return false;  // the end of the file
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PlacedFile::readAll(std::string& into) {
  struct stat status {};
  if (!fd_.valid() || error_ || !flush()) return false;
  if (keepBytes_) return readAt(0, buffer_.size(), into);
  if (::fstat(fd_.get(), &status) != 0) return fail();
  return readAt(0, static_cast<std::size_t>(status.st_size), into);
}

bool PlacedFile::writeAt(std::size_t offset, std::string_view bytes) {
  if (!fd_.valid() || error_ || !flush()) return false;
  if (!writeAllAt(fd_.get(), bytes, offset)) return fail();
  if (keepBytes_) {
    // The kept bytes say what the file says: past their end, the file has grown.
    if (buffer_.size() < offset + bytes.size()) buffer_.resize(offset + bytes.size(), '\0');
    buffer_.replace(offset, bytes.size(), bytes);
    unwritten_ = buffer_.size();
  }
  return true;
}

bool PlacedFile::sync(int (*call)(int)) {
  if (!fd_.valid() || error_ || !flush()) return false;
  while (call(fd_.get()) != 0)
    if (errno != EINTR) return fail();
  return true;
}

bool PlacedFile::makeDurable() { return sync(::fdatasync); }

bool PlacedFile::syncFileSystem() { return sync(::syncfs); }

bool PlacedFile::place() {
  if (!fd_.valid() || error_ || placed_ || !flush()) return false;
  if (!hidden_.empty()) {
    placed_ = ::rename(hidden_.c_str(), path_.c_str()) == 0;
    return placed_ || fail();
  }
  if (linkByDescriptor(fd_.get(), path_)) return placed_ = true;
  if (errno != EEXIST) return fail();
  // Replacing a file: a hidden name first, then renamed over it in one step.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    if (!UniqueFd(openHidden(path_, name)).valid()) return fail();  // only the name is wanted
    ::unlink(name.c_str());
    if (!linkByDescriptor(fd_.get(), name)) {
      if (errno == EEXIST) continue;
      return fail();
    }
    placed_ = ::rename(name.c_str(), path_.c_str()) == 0;
    if (placed_) return true;
    fail();
    ::unlink(name.c_str());
    return false;
  }
  errno = EEXIST;
  return fail();
}

bool PlacedFile::placeDurably() {
  if (!makeDurable() || !place()) return false;
  return syncFolder(folderOf(path_)) || fail();
}

bool syncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
  int result;
  while ((result = ::fsync(fd.get())) != 0 && errno == EINTR) {
  }
  return result == 0;  // the close keeps errno
}

std::vector<int> placeTogether(const std::vector<PlacedFile*>& files) {
  std::vector<std::string> folders;
  for (const PlacedFile* file : files) folders.push_back(folderOf(file->path()));
  // One pass of the file system's write-back for the whole group, and one
  // flush of the disk's cache, in place of one of each for every file: the
  // bytes of every file in a folder, and anything else on its file system
  // still to be written, are on the disk once syncfs has returned for it.
  // A file's error is its own, or its folder's file system's.
  std::vector<int> errors(files.size(), 0);
  std::map<std::string, int> synced;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i]->complete()) {
      errors[i] = errorOf(*files[i]);
      continue;
    }
    const auto [at, isNew] = synced.emplace(folders[i], 0);
    if (isNew && !files[i]->syncFileSystem()) at->second = errorOf(*files[i]);
    errors[i] = at->second;
  }
  // Then the names: each file put in place, and each folder synced once.
  std::map<std::string, int> named;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (errors[i] == 0 && !files[i]->place()) errors[i] = errorOf(*files[i]);
    if (errors[i] == 0) named.emplace(folders[i], 0);
  }
  for (auto& [folder, error] : named) error = syncFolder(folder) ? 0 : errno;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (errors[i] == 0) errors[i] = named[folders[i]];
  return errors;
}

}  // namespace bp::data
