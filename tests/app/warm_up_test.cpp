// The look at the data file before the job starts: it names the document kind
// when the file plainly says it, and otherwise gives up at once, never waiting
// on a pipe or a device and never touching the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "app/warm_up.h"
#include "common/temp_dir.h"

namespace bp::test {
namespace {

struct PeekCase {
  const char* name;
  std::string bytes;
  std::string kind;
};

void PrintTo(const PeekCase& c, std::ostream* os) { *os << c.name; }

class PeekKind : public testing::TestWithParam<PeekCase> {};

TEST_P(PeekKind, ReadsTheFirstLineTrimmed) {
  TempDir dir;
  writeFile(dir / "bill.txt", GetParam().bytes);
  EXPECT_EQ(app::peekDocumentKind(dir / "bill.txt"), GetParam().kind);
  EXPECT_EQ(readFile(dir / "bill.txt"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, PeekKind,
                         testing::Values(PeekCase{"crlf", "1\r\n0\r\n20260101\r\n", "1"},
                                         PeekCase{"blanks_lf", "  2 \n1\n", "2"}, PeekCase{"cr_only", "0\r1\r", "0"},
                                         PeekCase{"one_line_no_end", "1", "1"}, PeekCase{"empty", "", ""},
                                         PeekCase{"blank_first_line", "\n1\n", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PeekKindOf, NothingReadableGivesNothingAndNeverWaits) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::string folder = dir.folder("folder");
  for (const std::string path : {dir / "pipe", folder, dir / "missing", std::string()}) {
    auto kind = std::async(std::launch::async, [path] { return app::peekDocumentKind(path); });
    ASSERT_EQ(kind.wait_for(std::chrono::seconds(10)), std::future_status::ready) << path;
    EXPECT_EQ(kind.get(), "") << path;
  }
}

}  // namespace
}  // namespace bp::test
