// Outputs that meet a full disk: the job fails with the system's reason at
// the end of its message, leaves no partial file and keeps the data file.
#include <gtest/gtest.h>

#include "common/small_file_system.h"
#include "fault_runner.h"

namespace bp::test {
namespace {

struct FullDiskCase {
  const char* name;
  std::vector<std::string> options;  // "%f" stands for the full disk's folder, "%d" for the test's
  std::string message;               // the line on standard error, "%f" and "%d" as above
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, FailsWithTheSystemsReasonAndLeavesNoPartialFile) {
  if (const std::string why = SmallFileSystem::unavailable(); !why.empty()) GTEST_SKIP() << why;
  const FullDiskCase& c = GetParam();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  writeFile(data, BillFile().bytes());
  const SmallFileSystem disk(dir.folder("disk"), std::size_t{256} * 1024);
  disk.fill("filler");
  const auto expand = [&](const std::string& text) {
    return substituted(substituted(text, "%f", disk.folder()), "%d", dir.path());
  };

  std::vector<std::string> args;
  for (const std::string& option : c.options) args.push_back(expand(option));
  args.insert(args.end(), {data, "FieldDelimiter=,", "TextQualifier=@"});
  const RunResult run = runApp(args, unattendedEnvironment(dir), dir.path());

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, errLine(expand(c.message)));
  EXPECT_TRUE(fileExists(data));
  EXPECT_EQ(filesIn(disk.folder()), std::vector<std::string>{"filler"}) << "no partial or hidden file";
}

INSTANTIATE_TEST_SUITE_P(App, FullDiskTest,
                         ::testing::Values(FullDiskCase{"pdf",
                                                        {"--pdf", "%f/out.pdf"},
                                                        "Cannot write PDF file %f/out.pdf: No space left on device."},
                                           FullDiskCase{"pdf_relative",
                                                        {"--pdf", "disk/s29.pdf"},
                                                        "Cannot write PDF file disk/s29.pdf: No space left on device."},
                                           FullDiskCase{"dump",
                                                        {"--pdf", "%d/out.pdf", "--dump-pages", "%f/pages.json"},
                                                        "Cannot create file %f/pages.json: No space left on device."}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
