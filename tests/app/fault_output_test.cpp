// Output files that cannot be written: the job fails before anything is
// printed, no folder is made, no partial file is left and the data file stays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fault_runner.h"

namespace bp::test {
namespace {

struct OutputCase {
  const char* name;
  std::vector<std::string> options;  // "%d" stands for the test's folder
  std::string message;               // the line on standard error, "%d" as above
  bool asUser = false;               // run as an ordinary user, the folder "locked" out of reach
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongName = std::string(300, 'a') + ".pdf";

class OutputFaultTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputFaultTest, FailsBeforePrintingAndLeavesNothing) {
  const OutputCase& c = GetParam();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  BillFile file;
  writeFile(data, file.bytes());
  openToAll(dir.folder("sub"));
  const std::string locked = dir.folder("locked");
  lockFor(locked, true);
  const EnvChanges env = unattendedEnvironment(dir);
  const std::vector<std::string> before = filesIn(dir.path());

  std::vector<std::string> args;
  for (const std::string& option : c.options) args.push_back(substituted(option, "%d", dir.path()));
  args.insert(args.end(), {data, "FieldDelimiter=,", "TextQualifier=@"});
  const RunResult run = c.asUser ? runAppAsUser(args, env) : runApp(args, env, dir.path());
  ::chmod(locked.c_str(), 0755);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, errLine(substituted(c.message, "%d", dir.path())));
  EXPECT_TRUE(fileExists(data));
  EXPECT_EQ(filesIn(dir.path()), before) << "nothing made, nothing removed";
  EXPECT_TRUE(filesIn(dir / "sub").empty());
  EXPECT_TRUE(filesIn(locked).empty());
}

INSTANTIATE_TEST_SUITE_P(
    App, OutputFaultTest,
    ::testing::Values(
        OutputCase{"pdf_folder_missing",
                   {"--pdf", "%d/none/out.pdf"},
                   "Cannot write PDF file %d/none/out.pdf: the folder %d/none does not exist."},
        OutputCase{"pdf_relative_folder_missing",
                   {"--pdf", "out/certificate.pdf"},
                   "Cannot write PDF file out/certificate.pdf: the folder out does not exist."},
        OutputCase{"pdf_folder_is_a_file",
                   {"--pdf", "%d/bill.txt/out.pdf"},
                   "Cannot write PDF file %d/bill.txt/out.pdf: %d/bill.txt is not a folder."},
        OutputCase{"pdf_path_is_a_folder", {"--pdf", "%d/sub"}, "Cannot write PDF file %d/sub: it is a folder."},
        OutputCase{"pdf_folder_not_writable",
                   {"--pdf", "%d/locked/out.pdf"},
                   "Cannot write PDF file %d/locked/out.pdf: no permission to write in the folder %d/locked.",
                   true},
        OutputCase{"pdf_name_too_long",
                   {"--pdf", "%d/sub/" + kLongName},
                   "Cannot write PDF file %d/sub/" + kLongName + ": File name too long."},
        OutputCase{"dump_folder_missing",
                   {"--pdf", "%d/sub/out.pdf", "--dump-pages", "%d/none/pages.json"},
                   "Cannot create file %d/none/pages.json: the folder %d/none does not exist."},
        OutputCase{"dump_folder_not_writable",
                   {"--pdf", "%d/sub/out.pdf", "--dump-pages", "%d/locked/pages.json"},
                   "Cannot create file %d/locked/pages.json: no permission to write in the folder %d/locked.",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
