// A breaker breaks a text once and gives the same lines again while text and
// width stay (a two-row cell asks three times); any change breaks it anew. On a
// counting fake font: ASCII letters 5 px, usable width 30 px.
#include <gtest/gtest.h>

#include "gb.h"
#include "layout/line_breaker.h"

namespace bp::layout {
namespace {

using test::breakText;
using Lines = std::vector<std::string>;

constexpr int kWidth = 30 + 4 + 17 + 2;  // usable 30

TEST(LineBreakerReuse, BreaksOnceForTheSameTextAndWidthAndAgainAfterAChange) {
  int measured = 0;
  LineBreaker breaker(kWidth, [&measured](std::string_view) {
    ++measured;
    return 5.0;
  });
  EXPECT_EQ(breakText(breaker, "abcdefghij"), (Lines{"abcdef", "ghij"}));
  const int once = measured;
  EXPECT_GT(once, 0);
  EXPECT_EQ(breakText(breaker, "abcdefghij"), (Lines{"abcdef", "ghij"}));
  EXPECT_EQ(breaker.lineCount(), 2);
  EXPECT_EQ(measured, once) << "the same text at the same width is not broken again";

  breaker.setWidth(kWidth + 20);
  EXPECT_EQ(breaker.lineCount(), 1);
  EXPECT_EQ(breaker.line(0), "abcdefghij");
  breaker.setWidth(kWidth);
  EXPECT_EQ(breaker.lineCount(), 2);
  EXPECT_EQ(breakText(breaker, "abc"), (Lines{"abc"}));
  breaker.add("defghijk");  // a second paragraph after the first
  EXPECT_EQ(breaker.lineCount(), 3);
  EXPECT_EQ(breaker.line(1), "defghi");
  EXPECT_EQ(breaker.line(2), "jk");
  breaker.clear();
  EXPECT_EQ(breaker.lineCount(), 0);
  EXPECT_EQ(breaker.line(0), "");
}

}  // namespace
}  // namespace bp::layout
