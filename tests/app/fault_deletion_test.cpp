// The data file is deleted after the job only while it is still the file that
// was loaded. The calling program may put the next job's file under the same
// name while a preview is open; that file is not touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "fault_runner.h"
#include "virtual_display.h"

namespace bp::test {
namespace {

const char* const kNewJob = "2\r\n0\r\n20090101\r\n20091231\r\n";  // the next job's file
const char* const kKeptNote = "The data file %p changed after it was loaded; it is kept.";

struct ChangeCase {
  const char* name;
  std::function<void(const std::string& data)> change;  // done while the preview is open
  bool there;                                           // a file is under the data file's name afterwards
  std::string content;                                  // ... holding these bytes ("" = not checked)
  std::string note;                                     // standard error's one line ("%p" = the path); "" = nothing
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

void replaceByRename(const std::string& data) {
  writeFile(data + ".new", kNewJob);
  ASSERT_EQ(std::rename((data + ".new").c_str(), data.c_str()), 0);
}

void rewriteInPlace(const std::string& data) { writeFile(data, kNewJob); }

void touch(const std::string& data) {
  const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, data.c_str(), times, 0), 0);
}

void removeFile(const std::string& data) { ASSERT_EQ(::unlink(data.c_str()), 0); }

class DeletionTest : public ::testing::TestWithParam<ChangeCase> {
 protected:
  static void SetUpTestSuite() { display_ = new VirtualDisplay; }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  static VirtualDisplay* display_;
};

VirtualDisplay* DeletionTest::display_ = nullptr;

TEST_P(DeletionTest, DeletesOnlyTheFileThatWasLoaded) {
  const ChangeCase& c = GetParam();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  BillFile file;
  file.mode = "1";  // preview: the job waits until the window is closed
  writeFile(data, file.bytes());
  const EnvChanges env = withChanges(unattendedEnvironment(dir), display_->environment());
  Child app({programPath(), data, "FieldDelimiter=,", "TextQualifier=@"}, env, "", dir / "err");

  const auto window = display_->waitForWindow(std::string("^") + kCertificateTitle);
  ASSERT_TRUE(window) << "no preview window; stderr: " << readFile(dir / "err");
  if (c.change) c.change(data);
  display_->pressKey(*window, "Escape");

  EXPECT_EQ(app.wait(), 0);
  const std::string note = substituted(c.note, "%p", data);
  EXPECT_EQ(readFile(dir / "err"), note.empty() ? "" : errLine(note));
  EXPECT_EQ(fileExists(data), c.there);
  if (!c.content.empty()) {
    EXPECT_EQ(readFile(data), c.content);
  }
}

INSTANTIATE_TEST_SUITE_P(Preview, DeletionTest,
                         ::testing::Values(ChangeCase{"unchanged", nullptr, false, "", ""},
                                           ChangeCase{"replaced", replaceByRename, true, kNewJob, kKeptNote},
                                           ChangeCase{"rewritten_in_place", rewriteInPlace, true, kNewJob, kKeptNote},
                                           ChangeCase{"modification_time_changed", touch, true, "", kKeptNote},
                                           ChangeCase{"removed", removeFile, false, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A deletion the program's user may not make is no failure of the job: the
// job ends normally and says, with the system's reason, that the file is
// still there. In a batch the document's report line comes first (the file is
// deleted only once its line is on disk), and a further line tells why the
// file stayed.
TEST(Deletion, FileTheUserMayNotDeleteIsReportedWithTheSystemsReason) {
  TempDir dir;
  const std::string bills = dir.folder("bills");
  const std::string data = bills + "/bill.txt";
  const std::string out = dir.folder("out");
  openToAll(out);
  const std::string note = "Cannot delete the data file " + data + ": Permission denied.";
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "single job");
    ::chmod(bills.c_str(), 0755);
    writeFile(data, BillFile().bytes());
    lockFor(bills, true);
    const RunResult run =
        runAppAsUser(batch ? std::vector<std::string>{"--batch", "--out", out, "--report", out + "/report.jsonl", data}
                           : std::vector<std::string>{"--pdf", out + "/bill.pdf", data},
                     unattendedEnvironment(dir));

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fileExists(data));
    EXPECT_GE(pdfInfo(out + "/bill.pdf").pages, 1);
    if (!batch) {
      EXPECT_EQ(run.err, errLine(note));
      continue;
    }
    EXPECT_NE(run.err.find(errLine(data + ": " + note)), std::string::npos) << run.err;
    std::string report = readFile(out + "/report.jsonl");
    ASSERT_EQ(report.rfind("{\"run\": \"", 0), 0u) << report;
    report.erase(0, report.find('\n') + 1);  // after the line that begins the run
    const std::size_t firstEnd = report.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << report;
    const std::string first = report.substr(0, firstEnd), second = report.substr(firstEnd + 1);
    EXPECT_NE(first.find("\"status\": \"written\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"error\": null"), std::string::npos) << first;
    EXPECT_NE(second.find("\"status\": \"written\""), std::string::npos) << second;
    EXPECT_NE(second.find("\"error\": \"" + note + "\""), std::string::npos) << second;
  }
  ::chmod(bills.c_str(), 0755);
}

}  // namespace
}  // namespace bp::test
