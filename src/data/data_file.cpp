#include "data/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/line_list.h"
#include "data/system_reason.h"

namespace bp::data {

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

std::optional<FileIdentity> identityOf(int fd) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

std::optional<FileIdentity> loadDataFile(LineList& lines, const std::string& path, int fd) {
  const auto identity = [&] { return fd >= 0 ? identityOf(fd) : identityOf(path); };
  const std::optional<FileIdentity> before = identity();
  if (fd >= 0)
    lines.loadFromDescriptor(fd, path);
  else
    lines.loadFromFile(path);
  const std::optional<FileIdentity> after = identity();
  return (before && after && *before == *after) ? after : std::nullopt;
}

bool deleteDataFile(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::lstat(path.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

std::string deletionNote(const DeletionResult& result, const std::string& path) {
  switch (result.deletion) {
    case Deletion::Changed: return "The data file " + path + " changed after it was loaded; it is kept";
    case Deletion::Failed: return withSystemReason("Cannot delete the data file " + path, result.error);
    case Deletion::Deleted:
    case Deletion::Missing: break;
  }
  return {};
}

DeletionResult deleteLoadedDataFile(const std::string& path, const std::optional<FileIdentity>& loaded) {
  struct stat status {};
  if (path.empty() || ::lstat(path.c_str(), &status) != 0) return {Deletion::Missing};
  const std::optional<FileIdentity> now = identityOf(path);
  if (!loaded || !now || !(*now == *loaded)) return {Deletion::Changed};
  if (deleteDataFile(path)) return {Deletion::Deleted};
  return {Deletion::Failed, errno};
}

}  // namespace bp::data
