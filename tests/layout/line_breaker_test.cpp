// The breaking algorithm on a fake font: ASCII letters 5 px, space 3 px, every
// two-byte character 10 px, on a breaker whose usable width is 30 px.
#include <gtest/gtest.h>

#include "gb.h"
#include "layout/line_breaker.h"

namespace bp::layout {
namespace {

using test::breakText;
using test::gb;
using test::times;

double fakeAdvance(std::string_view ch) {
  if (ch.size() == 2) return 10;
  return ch == " " ? 3 : 5;
}

constexpr int kWidth = 30 + 4 + 17 + 2;  // usable 30

LineBreaker fakeBreaker() { return LineBreaker(kWidth, fakeAdvance); }

struct BreakCase {
  const char* name;
  std::string text;  // UTF-8
  std::vector<std::string> lines;
};

class Breaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, GivesTheExpectedDisplayLines) {
  LineBreaker breaker = fakeBreaker();
  std::vector<std::string> expected;
  for (const auto& l : GetParam().lines) expected.push_back(gb(l));
  EXPECT_EQ(breakText(breaker, gb(GetParam().text)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FakeFont, Breaking,
    ::testing::Values(
        BreakCase{"Empty", "", {""}}, BreakCase{"Short", "abc", {"abc"}},
        BreakCase{"ExactlyFull", "abcdef", {"abcdef"}}, BreakCase{"RunOneWider", "abcdefg", {"abcdef", "g"}},
        BreakCase{"RunOverThreeLines", "abcdefghijklmno", {"abcdef", "ghijkl", "mno"}},
        BreakCase{"TwoWordsFit", "ab cd", {"ab cd"}}, BreakCase{"BreakAfterSpace", "abc def", {"abc ", "def"}},
        BreakCase{"SpacesHangAtLineEnd", "abcdef      gh", {"abcdef      ", "gh"}},
        BreakCase{"SpacesCountInsideLine", "ab  c  d", {"ab  c  ", "d"}},
        BreakCase{"LongRunAfterShortWord", "ab cdefghijk", {"ab ", "cdefgh", "ijk"}},
        BreakCase{"WordsAfterBrokenRun", "abcdefgh i k", {"abcdef", "gh i k"}},
        BreakCase{"LeadingSpaces", "   ab", {"   ab"}}, BreakCase{"Chinese", "中文字符", {"中文字", "符"}},
        BreakCase{"ChineseNeverSplit", "a中文字", {"a中文", "字"}},
        BreakCase{"ChineseWithSpace", "中文 字符串", {"中文 ", "字符串"}},
        BreakCase{"IdeographicSpaceIsNoBreak", "中文　字符", {"中文　", "字符"}},
        BreakCase{"CrLf", "ab\r\ncd", {"ab", "cd"}}, BreakCase{"LoneLf", "ab\ncd", {"ab", "cd"}},
        BreakCase{"LoneCr", "ab\rcd", {"ab", "cd"}}, BreakCase{"TrailingLineBreak", "ab\r\n", {"ab", ""}},
        BreakCase{"EmptyLineInside", "ab\r\n\r\ncd", {"ab", "", "cd"}},
        BreakCase{"WrapAndBreak", "abcdefgh\r\nij", {"abcdef", "gh", "ij"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineBreaker, LineCountAndLinesPastTheEnd) {
  LineBreaker breaker = fakeBreaker();
  breaker.clear();
  EXPECT_EQ(breaker.lineCount(), 0) << "a cleared box holds no line";
  breaker.add(gb("abcdefg"));
  EXPECT_EQ(breaker.lineCount(), 2);
  EXPECT_EQ(breaker.line(1), "g");
  for (const int i : {2, 3, 100, -1}) EXPECT_EQ(breaker.line(i), "") << i;
}

TEST(LineBreaker, ClearForgetsTheEarlierText) {
  LineBreaker breaker = fakeBreaker();
  breakText(breaker, "abcdefghijklmnopq");
  EXPECT_EQ(breakText(breaker, "xy"), std::vector<std::string>{"xy"});
}

TEST(LineBreaker, SetWidthLaysTheTextOutAgain) {
  LineBreaker breaker = fakeBreaker();
  breaker.clear();
  breaker.add("abcdefghij");  // 50 px
  EXPECT_EQ(breaker.lineCount(), 2);
  breaker.setWidth(kWidth + 20);
  EXPECT_EQ(breaker.width(), kWidth + 20);
  EXPECT_EQ(breaker.lineCount(), 1);
  EXPECT_EQ(breaker.line(0), "abcdefghij");
}

TEST(LineBreaker, UsableWidthLosesBorderScrollBarAndMargins) {
  const struct {
    int width;
    double usable;
    double cell;  // the cells the breaker serves; 0: none
  } cases[] = {{252, 229, 0}, {84, 61, 65}, {146, 123, 126}, {110, 87, 92}};
  for (const auto& c : cases) {
    const LineBreaker breaker(c.width, fakeAdvance);
    EXPECT_EQ(breaker.usableWidth(), c.usable) << c.width;
    if (c.cell > 0) {
      EXPECT_LE(breaker.usableWidth(), c.cell) << c.width;
    }
  }
}

TEST(LineBreaker, LongLinesAreCutTo4096BytesAtACharacterBoundary) {
  LineBreaker wide(5000 * 10, fakeAdvance);
  breakText(wide, std::string(5000, 'a'));
  EXPECT_EQ(wide.line(0), std::string(4096, 'a'));

  // 'a' then two-byte characters: byte 4096 is a lead byte, so the cut falls before it.
  const std::string text = "a" + times(gb("中"), 2500);
  breakText(wide, text);
  EXPECT_EQ(wide.line(0), text.substr(0, 4095));
}

TEST(LineBreaker, LeadByteTakesTheNextByteExceptALineBreak) {
  LineBreaker breaker(4 + 17 + 2 + 10, fakeAdvance);  // room for one two-byte character
  const std::string text = "\xB0\x31\xB0\x31";
  EXPECT_EQ(breakText(breaker, text), (std::vector<std::string>{"\xB0\x31", "\xB0\x31"}));
  EXPECT_EQ(breakText(breaker, "\xB0\r\nab"), (std::vector<std::string>{"\xB0", "ab"}));
}

}  // namespace
}  // namespace bp::layout
