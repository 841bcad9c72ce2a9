// The syntax writer puts one blank between tokens and none after an opening
// bracket, a blank or a line break, so that the objects it writes read as
// they were joined by hand; numbers as the content streams write them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/syntax_writer.h"

namespace bp::pdf::syntax {
namespace {

struct Case {
  const char* what;
  std::function<void(Writer&)> write;
  const char* written;
};

class SyntaxWriter : public ::testing::TestWithParam<Case> {};

TEST_P(SyntaxWriter, SeparatesTokensAsTheObjectsAreJoined) {
  std::string out;
  Writer writer(out);
  GetParam().write(writer);
  EXPECT_EQ(out, GetParam().written) << GetParam().what;
  EXPECT_EQ(&writer.text(), &out);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, SyntaxWriter,
    ::testing::Values(
        Case{"a dictionary", [](Writer& w) { w.open().name("Type").name("Page").name("Parent").reference(3).close(); },
             "<< /Type /Page /Parent 3 0 R >>"},
        Case{"an empty dictionary and array", [](Writer& w) { w.open().close().openArray().closeArray(); }, "<< >> []"},
        Case{"an array of dictionaries",
             [](Writer& w) { w.name("K").openArray().open().name("MCID").number(2).close().number(3).closeArray(); },
             "/K [<< /MCID 2 >> 3]"},
        Case{"numbers, integers of any size and decimals",
             [](Writer& w) { w.number(0).number(-0.5).number(12.34567).number(std::size_t{18446744073709551615u}); },
             "0 -0.5 12.3457 18446744073709551615"},
        Case{"a line break and raw bytes need no blank",
             [](Writer& w) {
               w.number(0).openArray().reference(5).closeArray().lineBreak().number(1).raw(" ").name("A");
             },
             "0 [5 0 R]\n1 /A"},
        Case{"strings made by the file, and nothing for an empty one",
             [](Writer& w) { w.name("T").string("(a)").string("").string("<FEFF>").token("true"); },
             "/T (a) <FEFF> true"},
        Case{"after bytes written before",
             [](Writer& w) { w.raw("<< ").raw("/N 3 ").name("Length").number(7).close(); }, "<< /N 3 /Length 7 >>"}));

}  // namespace
}  // namespace bp::pdf::syntax
