// The data files of a run, in order: those named on the command line, then
// the lines of the list (--from), each trimmed as the single job trims its
// path, empty lines skipped; of those, this run's shard. The list is read as
// the run goes, so a list of any length takes little memory.
#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "batch/options.h"

namespace bp::batch {

class PathList {
 public:
  // Throws data::Failure "Cannot open file LIST" when the list cannot be read.
  explicit PathList(const BatchOptions& options);
  ~PathList();
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;

  // The next path of the shard; false at the end.
  bool next(std::string& path);
  // How many paths the shard holds: known before reading when the list is a
  // file that can be read twice or there is none, else once next() has read
  // the list to its end.
  std::optional<long> total() const { return total_; }

 private:
  bool nextOfAll(std::string& path);
  long countShard();

  const BatchOptions& options_;
  std::size_t fileIndex_ = 0;
  std::FILE* list_ = nullptr;
  bool ownList_ = false;
  long position_ = 0;  // place in the whole list of the path read last + 1
  long given_ = 0;     // paths of the shard next() gave
  std::optional<long> total_;
};

}  // namespace bp::batch
