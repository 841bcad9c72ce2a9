#include "data/line_list.h"

#include "data/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bp::data {
namespace {

std::vector<std::string> linesOf(const LineList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.line(i));
  return lines;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineEnds : public testing::TestWithParam<LinesCase> {};

TEST_P(LineEnds, CutIntoLines) {
  LineList list;
  list.loadFromBytes(GetParam().bytes);
  EXPECT_EQ(linesOf(list), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEnds,
    testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"OneLineNoEnd", "A", {"A"}}, LinesCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        LinesCase{"CrLfNoFinalEnd", "A\r\nB", {"A", "B"}}, LinesCase{"Lf", "A\nB\n", {"A", "B"}},
        LinesCase{"Cr", "A\rB\r", {"A", "B"}}, LinesCase{"Mixed", "A\rB\nC\r\nD", {"A", "B", "C", "D"}},
        LinesCase{"LfCrIsTwoEnds", "A\n\rB", {"A", "", "B"}}, LinesCase{"TwoFinalCrLf", "A\r\n\r\n", {"A", ""}},
        LinesCase{"OnlyAnEnd", "\r\n", {""}}, LinesCase{"CrCrLf", "A\r\r\nB", {"A", "", "B"}},
        LinesCase{"NulEndsText", std::string("A\r\nB\0C\r\nD", 9), {"A", "B"}},
        LinesCase{"NulAfterEnd", std::string("A\r\n\0B", 5), {"A"}}, LinesCase{"NulFirst", std::string("\0A", 2), {}},
        // a lone lead byte before a line end stays at the end of its line
        LinesCase{"LeadByteBeforeEnd", "\xD5\r\nB", {"\xD5", "B"}},
        LinesCase{"GbText", "\xD5\xC5\xC8\xFD\r\n\xC9\xCF", {"\xD5\xC5\xC8\xFD", "\xC9\xCF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineList, IndexOutsideGivesEmptyText) {
  LineList list;
  list.loadFromBytes("A\r\nB");
  EXPECT_EQ(list.line(1), "B");
  EXPECT_EQ(list.line(2), "");
  EXPECT_EQ(list.line(99), "");
  EXPECT_EQ(list.line(-1), "");
}

TEST(LineList, LongLineGivesItsFirst4096Bytes) {
  const std::string line = std::string(4096, 'a') + std::string(904, 'b');
  LineList list;
  list.loadFromBytes(line + "\r\nnext");
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.line(0), std::string(4096, 'a'));
  EXPECT_EQ(list.line(1), "next");
}

TEST(LineList, LoadReplacesContents) {
  LineList list;
  list.loadFromBytes("A\nB\nC");
  list.loadFromBytes("D");
  EXPECT_EQ(linesOf(list), std::vector<std::string>{"D"});
}

// The capacity counts every line end as the two bytes CR LF.
TEST(LineList, CapacityCountsLineEndsAsCrLf) {
  const std::size_t cap = LineList::kCapacity;
  LineList list;
  list.loadFromBytes(std::string(cap - 2, 'a') + "\n");  // exactly the capacity
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.line(0).size(), LineList::kMaxLineBytes);

  std::string tooMuch(cap - 1, 'a');
  tooMuch += '\n';  // cap bytes in the file, cap + 1 once the end is CR LF
  try {
    list.loadFromBytes(tooMuch);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "Text exceeds memo capacity");
  }
  EXPECT_EQ(list.count(), 1) << "a failed load keeps the old contents";
}

TEST(LineList, TextAfterNulDoesNotCountTowardsCapacity) {
  std::string bytes = "A";
  bytes += '\0';
  bytes += std::string(LineList::kCapacity, 'b');
  LineList list;
  list.loadFromBytes(bytes);
  EXPECT_EQ(linesOf(list), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace bp::data
