// Running the program's batch mode from tests, and reading what it reports.
#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/app_runner.h"

namespace bp::test {

// One line of the batch report.
struct ReportLine {
  std::string path, status, kind, output, error;
  int pages = 0;
  int sequence = 0;  // a mailpiece's, in its print file
  bool kindKnown = false;
  std::optional<std::string> pathBytes;  // path_base64 decoded, when the line has it
};

// The report's lines by data file path, in the order written.
std::map<std::string, std::vector<ReportLine>> readReport(const std::string& path);

// One print file's line of the batch report.
struct PrintFileLine {
  std::string path, manifest, sha256, printer, error;
  int mailpieces = 0, pages = 0, sheets = 0, job = 0;
};

// The report's print-file lines, in the order written.
std::vector<PrintFileLine> readPrintFileLines(const std::string& path);

// Runs `BillPrintZENLOR --batch ARGS...` to its end.
RunResult runBatch(const std::vector<std::string>& args, const EnvChanges& env, double limitSeconds = 600);

// Runs the shell command `command` with a terminal (script(1), which copies
// what it writes there into DIR/typescript); what the terminal showed. A run
// that does not end with 0 fails the test.
std::string shownOnATerminal(const std::string& command, const TempDir& dir);

// Process ids of the children of `pid` (a run's workers).
std::vector<pid_t> childrenOf(pid_t pid);

// A sample bill data file of examples/ ("statement", "confirmation", ...).
std::string sampleBytes(const std::string& name);

// A transaction statement of about `pages` pages: the long sample's
// transactions, repeated.
std::string longStatement(int pages);

}  // namespace bp::test
