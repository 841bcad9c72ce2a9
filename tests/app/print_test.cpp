// Printing for real: the program prints on a private CUPS scheduler, and the
// tests look at what the scheduler and the queue's backend got.
#include <gtest/gtest.h>

#include "common/app_runner.h"
#include "common/private_cups.h"

namespace bp::test {
namespace {

// The program's environment: headless, talking to `cups` only.
EnvChanges printEnvironment(const TempDir& dir, const PrivateCups& cups, const EnvChanges& extra = {}) {
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : cups.clientEnvironment()) env[name] = value;
  for (const auto& [name, value] : extra) env[name] = value;
  return env;
}

std::string certificateFile(const TempDir& dir) {
  const std::string data = dir / "bill.txt";
  BillFile file;
  file.kind = "2";
  writeFile(data, file.bytes());
  return data;
}

TEST(Printing, PrintsTheDocumentOnTheDefaultQueue) {
  PrivateCups cups;
  cups.addQueue("keep");
  cups.addQueue("spare");
  cups.setDefault("keep");
  TempDir dir;
  const std::string data = certificateFile(dir);
  const std::string dump = dir / "pages.json";

  const RunResult run =
      runApp({data, "FieldDelimiter=,", "TextQualifier=@", "--dump-pages", dump}, printEnvironment(dir, cups));

  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fileExists(data));
  const PageDump pages = readDump(dump);
  ASSERT_GE(pages.pages, 1);

  ASSERT_TRUE(waitUntil([&] { return !cups.received("keep").empty(); })) << "the queue received no job";
  const std::vector<ReceivedJob> received = cups.received("keep");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].title, kCertificateTitle);
  EXPECT_EQ(received[0].copies, "1");
  const PdfInfo pdf = pdfInfo(received[0].file);
  EXPECT_EQ(pdf.pages, pages.pages);
  EXPECT_NE(pdf.pageSize.find("(A4)"), std::string::npos) << pdf.pageSize;
  EXPECT_TRUE(cups.received("spare").empty());

  ASSERT_TRUE(waitUntil([&] {
    const auto jobs = cups.jobs("keep");
    return jobs.size() == 1 && jobs[0].completed;
  })) << "the scheduler does not report the job completed";
  EXPECT_EQ(cups.jobs("keep")[0].name, kCertificateTitle);
}

struct DestinationCase {
  const char* name;
  EnvChanges env;
  std::vector<std::string> options;
  std::string queue;  // where the job must go
};

void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

class DestinationTest : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(DestinationTest, PrintsOnTheChosenQueue) {
  const DestinationCase& c = GetParam();
  PrivateCups cups;
  cups.addQueue("keep");
  cups.addQueue("spare");
  cups.setDefault("keep");
  TempDir dir;
  std::vector<std::string> args{certificateFile(dir)};
  args.insert(args.end(), c.options.begin(), c.options.end());

  const RunResult run = runApp(args, printEnvironment(dir, cups, c.env));

  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(waitUntil([&] { return !cups.received(c.queue).empty(); })) << "nothing reached " << c.queue;
  EXPECT_EQ(cups.received("keep").size() + cups.received("spare").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    App, DestinationTest,
    ::testing::Values(DestinationCase{"default_queue", {}, {}, "keep"},
                      DestinationCase{"named_queue", {}, {"--printer", "spare"}, "spare"},
                      DestinationCase{"printer_variable", {{"PRINTER", "spare"}}, {}, "spare"},
                      DestinationCase{"lpdest_before_printer", {{"LPDEST", "spare"}, {"PRINTER", "keep"}}, {}, "spare"},
                      DestinationCase{
                          "option_before_variable", {{"PRINTER", "keep"}}, {"--printer", "spare"}, "spare"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrintFailureCase {
  const char* name;
  bool setDefault;
  bool reject;
  bool stopScheduler;
  EnvChanges env;
  std::vector<std::string> options;
  std::string message;  // "%s" stands for the scheduler's socket
};

void PrintTo(const PrintFailureCase& c, std::ostream* os) { *os << c.name; }

class PrintFailureTest : public ::testing::TestWithParam<PrintFailureCase> {};

TEST_P(PrintFailureTest, FailsWithItsMessageAndKeepsTheFile) {
  const PrintFailureCase& c = GetParam();
  PrivateCups cups;
  cups.addQueue("keep");
  if (c.setDefault) cups.setDefault("keep");
  if (c.reject) cups.rejectJobs("keep");
  if (c.stopScheduler) cups.stop();
  TempDir dir;
  const std::string data = certificateFile(dir);
  std::vector<std::string> args{data};
  args.insert(args.end(), c.options.begin(), c.options.end());

  const RunResult run = runApp(args, printEnvironment(dir, cups, c.env));

  std::string message = c.message;
  if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, cups.socket());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("BillPrintZENLOR: " + message), std::string::npos) << run.err;
  EXPECT_TRUE(fileExists(data));
  EXPECT_TRUE(cups.received("keep").empty());
}

INSTANTIATE_TEST_SUITE_P(
    App, PrintFailureTest,
    ::testing::Values(
        PrintFailureCase{"no_default_printer",
                         false,
                         false,
                         false,
                         {},
                         {},
                         "No default printer is set; choose one with lpadmin -d or name one with --printer."},
        PrintFailureCase{"scheduler_stopped", true, false, true, {}, {}, "Cannot reach the print service at %s."},
        PrintFailureCase{"named_printer_missing",
                         true,
                         false,
                         false,
                         {},
                         {"--printer", "nosuch"},
                         "There is no printer named nosuch."},
        PrintFailureCase{"variable_names_missing_printer",
                         true,
                         false,
                         false,
                         {{"PRINTER", "nosuch"}},
                         {},
                         "The default printer nosuch named by PRINTER does not exist."},
        PrintFailureCase{"queue_rejects_jobs", true, true, false, {}, {}, "The print service refused the job: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
