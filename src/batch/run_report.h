// What a batch run tells: a JSON line per data file in the report file, one
// line on standard error per failure, the self-updating progress line on a
// terminal, and the summary at the end.
#pragma once
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "batch/outcome.h"

namespace bp::batch {

// {"path": ..., "status": ..., "kind": ..., "pages": ..., "output": ..., "error": ..., "ms": ...}
// ("kind" is null when the file was not read, "output" when nothing was written;
// "signed": true follows "output" for a signed PDF; a path that is not UTF-8
// is followed by "path_base64", its exact bytes).
std::string reportLine(const std::string& path, const Outcome& outcome, long milliseconds);

class RunReport {
 public:
  // `reportPath` "" writes no report file. Throws data::Failure "Cannot create
  // file PATH: <the system's reason>" when the file cannot be made.
  explicit RunReport(const std::string& reportPath);
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // Counts the outcome, writes its report line (flushed, so that an
  // interrupted run's report is whole up to there) and, for a failure or a
  // note, its line on standard error.
  void add(const std::string& path, const Outcome& outcome, long milliseconds);
  // The progress line, when standard error is a terminal (at most a few times a second).
  void showProgress(std::optional<long> total, bool force = false);
  // The summary on standard error.
  void finish(bool interrupted);

  bool anyFailed() const { return count(Status::Failed) > 0; }
  long count(Status status) const { return counts_[static_cast<std::size_t>(status)]; }

 private:
  void clearProgress();

  std::FILE* file_ = nullptr;
  std::array<long, 7> counts_{};
  long done_ = 0;
  long pages_ = 0;
  bool terminal_ = false;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace bp::batch
