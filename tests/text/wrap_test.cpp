// Word wrap of labels, data texts and rich-text paragraphs. In 宋体 12 px an
// ASCII character is 6 px wide and a hanzi 12 px.
#include <gtest/gtest.h>

#include "text/measure.h"
#include "text/wrap.h"

namespace bp::text {
namespace {

using Lines = std::vector<std::string>;

const Font kSong{"宋体", 12, false};
const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4", kZi = "\xD7\xD6";  // 中 文 字
const std::string kComma = "\xA3\xAC", kOpen = "\xA3\xA8";                   // ，（
const std::string kFour = "\x81\x30\x86\x38";                                // À, a four-byte code

struct WrapCase {
  const char* what;
  std::string text;
  double width;
  Lines lines;
};

TEST(TextWrap, LabelsBreakAfterSpacesHyphensAndLineBreaks) {
  const WrapCase cases[] = {
      {"empty", "", 100, {}},
      {"fits", "abc def", 100, {"abc def"}},
      {"exact fit", "abcde", 30, {"abcde"}},
      {"after a space", "abc def", 30, {"abc", "def"}},
      {"spaces at the break dropped", "ab   cd", 20, {"ab", "cd"}},
      {"trailing spaces do not count", "abcd   ", 24, {"abcd"}},
      {"leading spaces kept", "  ab", 100, {"  ab"}},
      {"after a hyphen", "ab-cd", 20, {"ab-", "cd"}},
      {"CR", "ab\rcd", 100, {"ab", "cd"}},
      {"CR LF", "ab\r\ncd", 100, {"ab", "cd"}},
      {"LF", "ab\ncd", 100, {"ab", "cd"}},
      {"empty line between", "ab\r\n\r\ncd", 100, {"ab", "", "cd"}},
      {"break at the end", "ab\r\n", 100, {"ab"}},
      {"word too wide", "abcdefgh", 20, {"abc", "def", "gh"}},
      {"too wide after a word", "ab cdefghij", 30, {"ab", "cdefg", "hij"}},
      {"tail shares a line", "abcdefg hi", 30, {"abcde", "fg hi"}},
      {"box narrower than a character", "abc", 4, {"a", "b", "c"}},
      {"hanzi word cut between characters", kZhong + kWen + kZi, 30, {kZhong + kWen, kZi}},
      {"two-byte code kept whole", "a" + kZhong + kWen, 20, {"a" + kZhong, kWen}},
      {"one hanzi a line", kZhong + kWen, 11, {kZhong, kWen}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(wrapText(kSong, c.text, c.width), c.lines) << c.what;
  const double fourFits = textWidth(kSong, "abc" + kFour);
  ASSERT_GT(fourFits, textWidth(kSong, "abc"));
  EXPECT_EQ(wrapText(kSong, "abc" + kFour + kFour, fourFits), (Lines{"abc" + kFour, kFour}));
}

TEST(TextWrap, RichTextBreaksChineseAnywhereAndEnglishAtSpaces) {
  const WrapCase cases[] = {
      {"hanzi", kZhong + kWen + kZi + kZhong, 30, {kZhong + kWen, kZi + kZhong}},
      {"english", "hello world", 40, {"hello", "world"}},
      {"before a hanzi", "abc" + kZhong, 20, {"abc", kZhong}},
      {"after a hanzi", "ab" + kZhong + "cd", 26, {"ab" + kZhong, "cd"}},
      {"no break at a hyphen", "a-bcd", 20, {"a-b", "cd"}},
      {"long english word cut", "abcdefgh", 20, {"abc", "def", "gh"}},
      {"comma stays with its hanzi", kZhong + kWen + kComma + kZi, 30, {kZhong, kWen + kComma, kZi}},
      {"ascii comma stays with its hanzi", kZhong + kWen + kZi + ",", 36, {kZhong + kWen, kZi + ","}},
      {"opening bracket goes with what follows", kZhong + kWen + kOpen + kZi, 30, {kZhong + kWen, kOpen + kZi}},
      {"english in chinese", kZhong + "(ID: 12)" + kZi, 50, {kZhong + "(ID:", "12)" + kZi}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(wrapRichText(kSong, c.text, c.width), c.lines) << c.what;
  EXPECT_EQ(wrapText(kSong, "a-bcd", 20), (Lines{"a-", "bcd"}));
}

TEST(TextWrap, EveryLineFitsAndNothingIsLost) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += (i % 3 ? kZhong : std::string("ab-c d "));
  for (const double width : {13.0, 30.0, 55.5, 100.0}) {
    std::string joined;
    for (const std::string& line : wrapText(kSong, text, width)) {
      EXPECT_LE(textWidth(kSong, line), width) << line;
      joined += line;
    }
    std::string solid;
    for (const char c : text)
      if (c != ' ') solid += c;
    std::erase(joined, ' ');
    EXPECT_EQ(joined, solid) << width;
  }
}

}  // namespace
}  // namespace bp::text
