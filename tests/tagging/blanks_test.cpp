// The blanks of a fill-in form: runs of two underscores or more, in GB bytes
// (whose two-byte characters may hold the byte of an underscore), each read
// as "待填写".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tagging/blanks.h"
#include "text/codec.h"

namespace bp::tagging {
namespace {

struct Case {
  const char* utf8;
  std::vector<std::pair<std::size_t, std::size_t>> blanks;  // in the GB bytes
  const char* read;
};

class Blanks : public ::testing::TestWithParam<Case> {};

TEST_P(Blanks, AreTheRunsOfUnderscoresReadAsToBeFilledIn) {
  const std::string gb = text::toGb(QString::fromUtf8(GetParam().utf8));
  EXPECT_EQ(blanksIn(gb), GetParam().blanks);
  EXPECT_EQ(readAloud(gb).toStdString(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Texts, Blanks,
                         ::testing::Values(Case{"基金账号：______", {{10, 6}}, "基金账号：待填写"},
                                           Case{
                                               "____年__月__日", {{0, 4}, {6, 2}, {10, 2}}, "待填写年待填写月待填写日"},
                                           Case{"A_B __", {{4, 2}}, "A_B 待填写"},  // one underscore is a character
                                           Case{"没有空白", {}, "没有空白"}));

TEST(BlanksInGbk, AnUnderscoreByteInsideATwoByteCharacterIsNoBlank) {
  const std::string gb = "\x81\x5f_x";  // a GBK character whose second byte is 0x5F, then one underscore
  EXPECT_TRUE(blanksIn(gb).empty());
  // Its second byte and two underscores: the two underscores are the blank.
  const std::vector<std::pair<std::size_t, std::size_t>> after = {{2, 2}};
  EXPECT_EQ(blanksIn(std::string("\x81\x5f__")), after);
}

}  // namespace
}  // namespace bp::tagging
