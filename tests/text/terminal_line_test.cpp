// Messages as one line on a terminal: line ends as blanks, every other
// control character escaped as the report's JSON escapes it.
#include "text/terminal_line.h"

#include <gtest/gtest.h>

namespace bp::text {
namespace {

TEST(TerminalLine, EscapesEveryControlCharacterButTheLineEnds) {
  struct Case {
    const char* text;  // UTF-8
    const char* shown;
  } cases[] = {
      {"Cannot open file /数据/a.txt", "Cannot open file /数据/a.txt"},
      {"550 5.1.1 rejected\r\n550 again\n", "550 5.1.1 rejected  550 again "},
      {"a\tb\bc\fd", "a\\tb\\bc\\fd"},
      {"/x/\x1b[31mred\x1b]0;title\x07.txt", "/x/\\u001b[31mred\\u001b]0;title\\u0007.txt"},
      {"\x01\x1f\x7f", "\\u0001\\u001f\\u007f"},
      {"C1: \xC2\x80 \xC2\x9B \xC2\x9F, not \xC2\xA0", "C1: \\u0080 \\u009b \\u009f, not \xC2\xA0"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalLine(QString::fromUtf8(c.text)), c.shown) << c.text;
  EXPECT_EQ(terminalLine(QString(QChar(0)) + "a"), "\\u0000a");
}

}  // namespace
}  // namespace bp::text
