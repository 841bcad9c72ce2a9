#include "data/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace bp::data {
namespace {

// Two-byte characters whose second byte is an ASCII letter: 換 = 93 51 ("Q"),
// 歲 = 9A 71 ("q").
const std::string kHuan = "\x93\x51";
const std::string kSui = "\x9A\x71";
const std::string kZhang = "\xD5\xC5";  // 张

struct TrimCase {
  std::string in, out;
};

class Trim : public testing::TestWithParam<TrimCase> {};

TEST_P(Trim, RemovesCodesUpTo32AtBothEnds) { EXPECT_EQ(trim(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Cases, Trim,
                         testing::Values(TrimCase{"", ""}, TrimCase{"   ", ""}, TrimCase{"abc", "abc"},
                                         TrimCase{" \t\r\n abc \x1f\x01", "abc"},
                                         TrimCase{std::string("\0 a b\0", 6), "a b"},  // NUL is code 0
                                         TrimCase{"\x7f"
                                                  "a\x7f",
                                                  "\x7f"
                                                  "a\x7f"},                     // DEL (127) stays
                                         TrimCase{" " + kZhang + " ", kZhang},  // bytes above 127 stay
                                         TrimCase{"\xA1\xA1x", "\xA1\xA1x"}));  // full-width space is no blank

struct FindCase {
  std::string p, s;
  long at;
};

class Find : public testing::TestWithParam<FindCase> {};

TEST_P(Find, GivesFirstPositionFromOne) { EXPECT_EQ(find(GetParam().p, GetParam().s), GetParam().at); }

INSTANTIATE_TEST_SUITE_P(Cases, Find,
                         testing::Values(FindCase{",\"", "\"1\",\"a\",\"b\"", 4}, FindCase{"a", "abc", 1},
                                         FindCase{"c", "abc", 3}, FindCase{"x", "abc", 0}, FindCase{"", "abc", 0},
                                         FindCase{"a", "", 0}, FindCase{"abcd", "abc", 0},
                                         FindCase{"A", "abc", 0},    // case counts
                                         FindCase{"Q", kHuan, 2}));  // bytes, not characters

struct CutCase {
  std::string s;
  long k;
  std::string head, drop;
};

class HeadDrop : public testing::TestWithParam<CutCase> {};

TEST_P(HeadDrop, CutAtByteCount) {
  EXPECT_EQ(head(GetParam().s, GetParam().k), GetParam().head);
  EXPECT_EQ(drop(GetParam().s, GetParam().k), GetParam().drop);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadDrop,
                         testing::Values(CutCase{"abcdef", 2, "ab", "cdef"}, CutCase{"abcdef", 0, "", "abcdef"},
                                         CutCase{"abcdef", -3, "", "abcdef"}, CutCase{"abcdef", 6, "abcdef", ""},
                                         CutCase{"abcdef", 99, "abcdef", ""}, CutCase{"", 1, "", ""},
                                         CutCase{kZhang + "a", 1, "\xD5",
                                                 "\xC5"
                                                 "a"}));

struct UnquoteCase {
  std::string s, q, out;
};

class Unquote : public testing::TestWithParam<UnquoteCase> {};

TEST_P(Unquote, RemovesQuoteWhereACharacterStarts) { EXPECT_EQ(unquote(GetParam().s, GetParam().q), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Cases, Unquote,
                         testing::Values(UnquoteCase{"\"ab\"c\"", "\"", "abc"}, UnquoteCase{"\"\"", "\"", ""},
                                         UnquoteCase{"abc", "", "abc"}, UnquoteCase{"'a\"b'", "'", "a\"b"},
                                         UnquoteCase{"qAbQc", "q", "Abc"},  // a letter matches in both cases
                                         UnquoteCase{"qAbQc", "Q", "Abc"},
                                         // trail bytes equal to the quote letter are kept
                                         UnquoteCase{"q" + kHuan + kSui + "Q", "q", kHuan + kSui},
                                         UnquoteCase{kZhang + "\"" + kZhang, "\"", kZhang + kZhang},
                                         // a lead byte at the very end is a character of its own
                                         UnquoteCase{"a\xD5", "\"", "a\xD5"}, UnquoteCase{"\x93q", "q", "\x93q"},
                                         UnquoteCase{"\x93q"
                                                     "q",
                                                     "q", "\x93q"}));

}  // namespace
}  // namespace bp::data
