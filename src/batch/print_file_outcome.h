// What became of one print file of a run, as its report line tells it: the
// file and its manifest, the control totals the shop reconciles against, and
// the print job it went out as.
#pragma once
#include <string>
#include <string_view>

namespace bp::batch {

struct PrintFileOutcome {
  std::string path;      // DIR/NAME.pdf
  std::string manifest;  // DIR/NAME.csv
  bool placed = false;   // both are in place, whole and durable
  int mailpieces = 0;
  int pages = 0;
  int sheets = 0;
  std::string sha256;   // of the PDF, in hex
  std::string printer;  // the queue it was sent to, "" when not printed
  int job = 0;          // the scheduler's job id, 0 when none
  std::string error;    // why it was not placed, or not printed
  long milliseconds = 0;
};

// {"print_file": ..., "manifest": ..., "mailpieces": ..., "pages": ..., "sheets": ...,
//  "sha256": ..., "printer": ..., "job": ..., "error": ..., "ms": ...}
// ("printer" and "job" only when the file was sent to a queue; "sha256" null
// when the file was not placed).
std::string printFileLine(const PrintFileOutcome& outcome);

// The outcome as bytes for the pipe between a worker and the run, and back;
// nullopt-like: a broken message decodes as a failure.
std::string encodePrintFileOutcome(const PrintFileOutcome& outcome);
PrintFileOutcome decodePrintFileOutcome(std::string_view bytes);

}  // namespace bp::batch
