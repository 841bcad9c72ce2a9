// An output file written beside its place and put there whole: until it is
// placed, `path` keeps what it had (nothing, or the old file), and a reader
// never sees a part of the new one. Unplaced, the written bytes vanish.
//
// The bytes go to a nameless file in the same folder (O_TMPFILE), or, where
// the file system has none (network file systems), to a hidden named one
// that is removed again. A new file gets the mode 0666 less the umask; one
// that replaces an existing file gets that file's mode.
//
// A file may also keep its bytes in memory, for a caller that needs them again
// (a PDF that is mailed): its write buffer then holds every byte written, the
// bytes rewritten in place included, and nothing is read back from the disk.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/unique_fd.h"

namespace bp::data {

class PlacedFile {
 public:
  // Opens the file beside `path`; not open (error() telling why) when it
  // cannot, or when `path` exists and may not be written. With `keepBytes`,
  // the bytes are kept in memory too (keptBytes).
  explicit PlacedFile(std::string path, bool keepBytes = false);
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  bool isOpen() const { return fd_.valid(); }
  const std::string& path() const { return path_; }
  // Why the file could not be opened, or the first step that failed did (an
  // errno value); 0 while nothing failed.
  int error() const { return error_; }

  // False once any write failed.
  bool write(std::string_view bytes);

  // No more bytes: those held go to the file and the memory that held them
  // is freed, unless the file keeps its bytes. False once any write failed.
  bool complete();

  // Bytes already written, read or rewritten in place (a signature filled
  // into the room kept for it), once complete(). readAt is false unless all
  // `size` bytes were there; writeAt is false, and the file failed, unless
  // every byte was written.
  bool readAt(std::size_t offset, std::size_t size, std::string& into);
  // Every byte written, once complete(); false when they cannot be read.
  bool readAll(std::string& into);
  bool writeAt(std::size_t offset, std::string_view bytes);
  // Every byte written, as readAll would read it, for a file that keeps its
  // bytes; empty for one that does not.
  std::string_view keptBytes() const { return keepBytes_ ? std::string_view(buffer_) : std::string_view(); }

  // The steps of placing, for one file or for a group (placeTogether):
  // every byte on the disk: this file's alone, or everything its file system
  // still has to write (one pass and one wait for a whole group of files);
  bool makeDurable();
  bool syncFileSystem();
  // put at `path` (replacing what was there); its name is durable only once
  // its folder is synced (syncFolder). A file that cannot be placed has failed.
  bool place();

  // Made durable, placed, and the folder synced: the file is whole and
  // durable at `path`.
  bool placeDurably();

 private:
  bool flush();
  bool sync(int (*call)(int));  // fdatasync or syncfs
  bool fail();                  // keeps errno as the error; false

  std::string path_;
  std::string hidden_;  // the named file, where there is no nameless one
  UniqueFd fd_;
  int error_ = 0;
  bool placed_ = false;
  bool keepBytes_ = false;
  std::string buffer_;         // the bytes not yet in the file; all of them, when kept
  std::size_t unwritten_ = 0;  // where, in a kept buffer, the bytes not yet in the file begin
};

// Makes the folder's entries (names made, replaced, removed) durable; false,
// errno telling why, when it cannot.
bool syncFolder(const std::string& folder);

// Places the files as one group, each whole and durable, waiting on the disk
// once for the group instead of once for each file: the file systems that
// hold them synced, then each file placed, then each folder synced.
// Returns, file by file, 0 when it is placed and durable, or else why not (an
// errno value); a file that is not left `path` as it was, or (when only its
// folder could not be synced) is in place but perhaps not durable.
std::vector<int> placeTogether(const std::vector<PlacedFile*>& files);

}  // namespace bp::data
