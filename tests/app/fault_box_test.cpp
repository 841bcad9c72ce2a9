// Failures with a display (a private Xvfb): the message box titled 自助打印
// stays until it is confirmed, standard error carries the same one line, and
// the data file stays.
#include <gtest/gtest.h>

#include "fault_runner.h"
#include "virtual_display.h"

namespace bp::test {
namespace {

struct BoxCase {
  const char* name;
  std::string bytes;                 // the data file
  std::vector<std::string> options;  // "%d" stands for the test's folder
  std::string message;               // "%p" the data file's path, "%d" as above
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

BillFile statement() {
  BillFile file;
  file.kind = "1";
  return file;
}

class FailureBoxTest : public ::testing::TestWithParam<BoxCase> {
 protected:
  static void SetUpTestSuite() { display_ = new VirtualDisplay; }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  static VirtualDisplay* display_;
};

VirtualDisplay* FailureBoxTest::display_ = nullptr;

TEST_P(FailureBoxTest, ShowsTheMessageUntilConfirmed) {
  const BoxCase& c = GetParam();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  if (!c.bytes.empty()) writeFile(data, c.bytes);
  std::vector<std::string> argv{programPath()};
  for (const std::string& option : c.options) argv.push_back(substituted(option, "%d", dir.path()));
  argv.insert(argv.end(), {data, "FieldDelimiter=,", "TextQualifier=@"});
  Child app(argv, withChanges(unattendedEnvironment(dir), display_->environment()), "", dir / "err");

  const auto box = display_->waitForWindow("^自助打印$");
  ASSERT_TRUE(box) << readFile(dir / "err");
  EXPECT_TRUE(app.running()) << "the program waits for the message to be confirmed";
  EXPECT_EQ(readFile(dir / "err"), errLine(substituted(substituted(c.message, "%p", data), "%d", dir.path())));
  EXPECT_EQ(fileExists(data), !c.bytes.empty());

  display_->pressKey(*box, "Return");
  EXPECT_EQ(app.wait(), 1);
  EXPECT_EQ(fileExists(data), !c.bytes.empty());
  EXPECT_FALSE(display_->waitForWindow("^自助打印$", 0)) << "the box is gone";
}

INSTANTIATE_TEST_SUITE_P(
    App, FailureBoxTest,
    ::testing::Values(BoxCase{"missing_file", "", {}, "Cannot open file %p."},
                      BoxCase{"transaction_of_41_fields",
                              statement().bytes() + recordOf('3', 41) + "\r\n",
                              {},
                              "mdtTemp3: Field 'c_col41' not found."},
                      BoxCase{"pdf_folder_missing",
                              statement().bytes(),
                              {"--pdf", "%d/none/out.pdf"},
                              "Cannot write PDF file %d/none/out.pdf: the folder %d/none does not exist."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
