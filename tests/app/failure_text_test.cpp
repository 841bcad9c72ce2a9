// The failure's text as the user sees it, and removing the data file.
#include <gtest/gtest.h>

#include "app/failure_report.h"
#include "common/temp_dir.h"
#include "data/data_file.h"
#include "text/codec.h"

namespace bp::app {
namespace {

struct TextCase {
  const char* name;
  std::string what;
  std::string shown;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FailureTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FailureTextTest, AppendsPeriodAfterCharactersAbovePeriod) {
  EXPECT_EQ(failureMessageText(GetParam().what), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(App, FailureTextTest,
                         ::testing::Values(TextCase{"letter", "Cannot open file /x.txt", "Cannot open file /x.txt."},
                                           TextCase{"period", "Done.", "Done."},
                                           TextCase{"slash_above_period", "Cannot open file /", "Cannot open file /."},
                                           TextCase{"digit", "code 7", "code 7."},
                                           TextCase{"apostrophe_below", "'' is not a valid integer value",
                                                    "'' is not a valid integer value."},
                                           TextCase{"closing_parenthesis_below", "no (x)", "no (x)"},
                                           TextCase{"blank_below", "Cannot open file ", "Cannot open file "},
                                           TextCase{"minus_below", "a-", "a-"},
                                           TextCase{"gb_trail_byte_above", "\xd5\xc5", "\xd5\xc5."},
                                           TextCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayText, ReadsUtf8PathsAndGbTextsAlike) {
  EXPECT_EQ(displayText("Cannot open file /数据/a.txt"), QString::fromUtf8("Cannot open file /数据/a.txt"));
  EXPECT_EQ(displayText(text::toGb(std::string_view("'二月' is not a valid integer value"))),
            QString::fromUtf8("'二月' is not a valid integer value"));
  // A byte order mark that begins a name is kept: it is part of the name.
  EXPECT_EQ(displayText("\xEF\xBB\xBF"
                        "a.txt"),
            QChar(0xFEFF) + QStringLiteral("a.txt"));
}

TEST(DeleteDataFile, RemovesFilesOnly) {
  test::TempDir dir;
  const std::string file = dir / "bill.txt";
  test::writeFile(file, "2\r\n");
  EXPECT_TRUE(data::deleteDataFile(file));
  EXPECT_FALSE(test::fileExists(file));

  const std::string folder = dir.folder("sub");
  test::writeFile(folder + "/inner.txt", "x");
  EXPECT_FALSE(data::deleteDataFile(folder));
  EXPECT_TRUE(test::fileExists(folder + "/inner.txt"));

  EXPECT_FALSE(data::deleteDataFile(dir / "missing.txt"));
  EXPECT_FALSE(data::deleteDataFile(""));
}

}  // namespace
}  // namespace bp::app
