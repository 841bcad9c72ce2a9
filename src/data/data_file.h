// The bill data file on disk: loading it and knowing which file was loaded, and
// removing it after a job that ran to its end.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace bp::data {

class LineList;

// What tells one file at a path from another: device, inode, size and
// modification time.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileIdentity& other) const;
};

// The identity of the file at `path` (links followed); nullopt when there is
// none or it cannot be read.
std::optional<FileIdentity> identityOf(const std::string& path);
// The identity of the file open at `fd`.
std::optional<FileIdentity> identityOf(int fd);

// Loads `lines` from the data file: from `fd` where it is open (>= 0), else
// from `path`, failing as LineList's loads fail. The identity is taken before
// and after reading; it is returned only when the two are the same, so that a
// file that changed while it was read is never deleted.
std::optional<FileIdentity> loadDataFile(LineList& lines, const std::string& path, int fd = -1);

// Deletes the file at `path` if one exists there. A directory is never removed.
// Returns true when something was deleted; false, errno telling why,
// otherwise.
bool deleteDataFile(const std::string& path);

enum class Deletion {
  Deleted,  // the loaded file was removed
  Missing,  // no file is there any more: nothing to do
  Changed,  // another file, or the same one changed: kept
  Failed,   // it is the loaded file, but it could not be removed
};

struct DeletionResult {
  Deletion deletion = Deletion::Missing;
  int error = 0;  // why it Failed: an errno value
};

// Deletes the file at `path` only while it is still the file that was loaded,
// `loaded` being its identity at loading (nullopt: not known for sure, so
// nothing is deleted).
DeletionResult deleteLoadedDataFile(const std::string& path, const std::optional<FileIdentity>& loaded);

// What the user is told when the file was not deleted after its job ran to
// its end ("Cannot delete the data file X: Permission denied"); "" when there
// is nothing to tell.
std::string deletionNote(const DeletionResult& result, const std::string& path);

}  // namespace bp::data
