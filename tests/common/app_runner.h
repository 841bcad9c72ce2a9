// Running the real program from tests: its path, a private environment, bill
// data files, and reading the pages it dumps.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

std::string programPath();

// No display, no Qt platform chosen, and a print service that is not there
// (a socket in `dir` nobody listens on), so that no test reaches a real printer.
EnvChanges headlessEnvironment(const TempDir& dir);

RunResult runApp(const std::vector<std::string>& args, const EnvChanges& env, const std::string& cwd = "");

// A bill data file in GB2312: the four control lines, then a header record,
// one holding and one transaction record written with the given delimiter
// and quote. The investor's name is kInvestorName.
struct BillFile {
  std::string kind = "2";
  std::string mode = "0";
  std::string startDate = "20080401";
  std::string endDate = "20080630";
  std::string delimiter = ",";
  std::string quote = "\"";
  bool records = true;
  bool empty = false;  // a file of no bytes at all

  std::string bytes() const;
};

inline constexpr const char* kInvestorName = "张三丰";  // UTF-8
inline constexpr const char* kCertificateTitle = "开放式基金 对账单";
inline constexpr const char* kConfirmationTitle = "开放式基金 开户确认书";

// The page dump (--dump-pages) read back.
struct PageDump {
  bool valid = false;
  std::string title;  // UTF-8
  int pages = 0;
  std::set<std::string> bands;  // names of every placed band
  std::string texts;            // every item text, UTF-8, joined by newlines

  std::string documentName() const;  // "statement", "confirmation", "certificate" or ""
};

PageDump readDump(const std::string& path);

// Number of pages and the page size line of a PDF, from pdfinfo; a PDF that
// qpdf --check finds fault with fails the test.
struct PdfInfo {
  int pages = 0;
  std::string pageSize;
  std::string title;
};
PdfInfo pdfInfo(const std::string& path);

}  // namespace bp::test
