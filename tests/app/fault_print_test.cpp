// Printing that cannot happen, on a private CUPS scheduler: one line on
// standard error, nothing reaches a queue, and the data file stays.
#include <gtest/gtest.h>

#include "common/private_cups.h"
#include "fault_runner.h"

namespace bp::test {
namespace {

struct PrintFaultCase {
  const char* name;
  bool setDefault;
  bool stopScheduler;
  std::vector<std::string> options;  // "%d" stands for the test's folder
  std::string message;               // "%s" stands for the scheduler's socket, "%d" as above
};

void PrintTo(const PrintFaultCase& c, std::ostream* os) { *os << c.name; }

class PrintFaultTest : public ::testing::TestWithParam<PrintFaultCase> {};

TEST_P(PrintFaultTest, FailsWithOneLineAndPrintsNothing) {
  const PrintFaultCase& c = GetParam();
  PrivateCups cups;
  cups.addQueue("keep");
  if (c.setDefault) cups.setDefault("keep");
  if (c.stopScheduler) cups.stop();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  writeFile(data, BillFile().bytes());
  std::vector<std::string> args;
  for (const std::string& option : c.options) args.push_back(substituted(option, "%d", dir.path()));
  args.insert(args.end(), {data, "FieldDelimiter=,", "TextQualifier=@"});

  EnvChanges env = withChanges(cups.clientEnvironment(), unattendedEnvironment(dir));
  for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT"}) env[name] = cups.clientEnvironment().at(name);
  const RunResult run = runApp(args, env);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, errLine(substituted(substituted(c.message, "%s", cups.socket()), "%d", dir.path())));
  EXPECT_TRUE(fileExists(data));
  EXPECT_TRUE(cups.received("keep").empty());
}

INSTANTIATE_TEST_SUITE_P(
    App, PrintFaultTest,
    ::testing::Values(
        PrintFaultCase{"no_default_printer",
                       false,
                       false,
                       {},
                       "No default printer is set; choose one with lpadmin -d or name one with --printer."},
        PrintFaultCase{"scheduler_stopped", true, true, {}, "Cannot reach the print service at %s."},
        PrintFaultCase{
            "named_printer_missing", true, false, {"--printer", "nosuch"}, "There is no printer named nosuch."},
        PrintFaultCase{"dump_folder_missing",
                       true,
                       false,
                       {"--dump-pages", "%d/none/pages.json"},
                       "Cannot create file %d/none/pages.json: the folder %d/none does not exist."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
