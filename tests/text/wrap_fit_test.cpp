// Texts that fit their box in one line (the common case, taken without
// breaking the text into words) and the edge cases around it. In 宋体 12 px an
// ASCII character is 6 px wide.
#include <gtest/gtest.h>

#include "text/measure.h"
#include "text/wrap.h"

namespace bp::text {
namespace {

using Lines = std::vector<std::string>;

const Font kSong{"宋体", 12, false};

TEST(TextWrapFit, OneLineWithoutItsTrailingSpacesForLabelsAndRichText) {
  const struct {
    const char* what;
    std::string text;
    double width;
    Lines lines;
  } cases[] = {
      {"only spaces", "   ", 100, {""}},
      {"one space", " ", 100, {""}},
      {"only spaces in no room", "   ", 0, {""}},
      {"control character inside", "a\tb", 100, {"a\tb"}},
      {"control character and spaces at the end", std::string("a\x01  "), 100, {std::string("a\x01")}},
      {"fits exactly with a space after", "abcd ", 24, {"abcd"}},
      {"spaces inside kept", "ab  cd  ", 100, {"ab  cd"}},
      {"a control character takes no room", "a\tb", 12, {"a\tb"}},
      {"one pixel short", "abcde", 29.9, {"abcd", "e"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wrapText(kSong, c.text, c.width), c.lines) << c.what;
    EXPECT_EQ(wrapRichText(kSong, c.text, c.width), c.lines) << c.what << " (rich text)";
  }
}

TEST(TextWrapFit, ALineBreakAlwaysBreaksEvenWhenTheTextFits) {
  EXPECT_EQ(wrapText(kSong, "a\r\nb", 100), (Lines{"a", "b"}));
  EXPECT_EQ(wrapText(kSong, "ab\n", 100), (Lines{"ab"}));
  EXPECT_EQ(wrapRichText(kSong, "a\rb", 100), (Lines{"a", "b"}));
}

// The last printed line of a cut value ends in "…" (12 px in 宋体 12 px).
TEST(TextWrapFit, EllipsisTakesThePlaceOfTheLastCharactersThatDoNotFit) {
  const std::string dots = "\xA1\xAD", han = "\xBB\xF9\xBD\xF0";  // …, 基金
  const auto width = [](std::string_view s) { return textWidth(kSong, s); };
  const struct {
    const char* what;
    std::string line;
    double width;
    std::string result;
  } cases[] = {
      {"room for all of it", "abcd", 36, "abcd" + dots},
      {"the last character makes room", "abcd", 35.9, "abc" + dots},
      {"a two-byte character is dropped whole", "a" + han, 30, "a\xBB\xF9" + dots},
      {"spaces before the ellipsis go", "ab   cd", 42, "ab" + dots},
      {"no room but for the ellipsis", han, 5, dots},
      {"an empty line", "", 20, dots},
  };
  for (const auto& c : cases) EXPECT_EQ(withEllipsis(c.line, c.width, width), c.result) << c.what;
}

}  // namespace
}  // namespace bp::text
