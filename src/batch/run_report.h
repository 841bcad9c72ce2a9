// What a batch run tells: a JSON line per data file in the report file, one
// line on standard error per failure, the self-updating progress line on a
// terminal, and the summary at the end.
#pragma once
#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "batch/outcome.h"
#include "batch/print_file_outcome.h"
#include "data/unique_fd.h"

namespace bp::batch {

// {"path": ..., "status": ..., "kind": ..., "pages": ..., "output": ..., "error": ..., "ms": ...}
// ("kind" is null when the file was not read, "output" when nothing was written;
// "signed": true follows "output" for a signed PDF; "sequence" follows the
// print file of a mailpiece (status "in-print-file"); a path that is not UTF-8
// is followed by "path_base64", its exact bytes).
std::string reportLine(const std::string& path, const Outcome& outcome, long milliseconds);

// {"run": "2008-07-01T09:30:00+08:00", "pid": ..., "arguments": [...]}: the
// line that begins a run's lines in the report, with its start (local time)
// and its command line after the program's name (which holds no secret: PINs
// and passwords come from files and the environment only).
std::string runLine(const std::vector<std::string>& arguments, std::time_t start);

// What a run does to each document beyond making it: the summary counts
// these steps for the runs that take them.
struct RunSteps {
  bool signs = false;
  bool encrypts = false;
  bool mails = false;         // sends each message to the mail server
  bool previewsMail = false;  // writes each message to a file instead
};

class RunReport {
 public:
  // `reportPath` "" writes no report file. The report is added to: the lines
  // of earlier runs stay (one they left unfinished is ended), and this run's
  // begin with its runLine. Throws data::Failure "Cannot create file PATH:
  // <the system's reason>" when the file cannot be opened, "Cannot write
  // file PATH: ..." when the run's line cannot be written.
  RunReport(const std::string& reportPath, const std::vector<std::string>& arguments);
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // Writes the outcome's report line and counts it, and, for a failure or a
  // note, writes its line on standard error. False, the outcome not counted,
  // when the line cannot be written: the report keeps the lines before it,
  // whole, takes no further line, and failure() says why.
  bool add(const std::string& path, const Outcome& outcome, long milliseconds);
  // A further line on a data file already counted (a note that came after
  // its line, such as a deletion that failed), on standard error too; false
  // as for add.
  bool addNote(const std::string& path, const Outcome& outcome, long milliseconds);
  // The line of a print file (printFileLine), counted in the summary, and its
  // error on standard error; false as for add.
  bool addPrintFile(const PrintFileOutcome& outcome);
  // Every whole line written so far, also before a line that failed, is on
  // the disk (fsync); false when it cannot be made so (failure() then says why).
  bool sync();
  // "Cannot write file PATH: <the system's reason>" once a line could not be
  // written or synced; "" before.
  const std::string& failure() const { return failure_; }

  // The run's own message on standard error: "BillPrintZENLOR: <message>".
  void say(const std::string& message);
  // The progress line, when standard error is a terminal (at most a few times a second).
  void showProgress(std::optional<long> total, bool force = false);
  // The summary on standard error: the data files done against `total` (the
  // paths of the run, when known), by status; the PDFs signed and encrypted
  // and the messages mailed, for a run that takes those steps; the pages and
  // the pace. `stopped` tells how the run stopped before its end
  // ("interrupted"), "" when it did not.
  void finish(std::optional<long> total, const RunSteps& steps, const std::string& stopped);

  bool anyFailed() const { return count(Status::Failed) > 0; }
  long count(Status status) const { return counts_[static_cast<std::size_t>(status)]; }

 private:
  bool writeLine(const std::string& path, const Outcome& outcome, long milliseconds);
  bool append(const std::string& bytes);
  void tell(const std::string& path, const Outcome& outcome);  // its line on standard error, where one is due
  bool fail(int error);
  void clearProgress();

  std::string path_;
  data::UniqueFd fd_;        // none without a report file
  std::size_t written_ = 0;  // bytes of whole lines in the file
  bool unsynced_ = false;
  std::string failure_;
  std::array<long, 8> counts_{};
  long done_ = 0;
  long pages_ = 0;
  long signed_ = 0;        // PDFs written signed
  long pdfs_ = 0;          // PDFs written (also those whose mailing failed)
  long mailed_ = 0;        // messages the mail server took
  long mailPreviews_ = 0;  // messages written to files instead
  long printFiles_ = 0;    // print files put in place
  bool terminal_ = false;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace bp::batch
