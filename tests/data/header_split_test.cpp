#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.h"

namespace bp::data {

bool operator==(const HeaderValue& a, const HeaderValue& b) {
  return a.field == b.field && a.value == b.value && a.last == b.last;
}

void PrintTo(const HeaderValue& v, std::ostream* os) {
  *os << "{" << v.field << ", \"" << v.value << "\"" << (v.last ? ", last}" : "}");
}

namespace {

std::vector<HeaderValue> split(const std::string& line, const std::string& d = ",", const std::string& q = "\"") {
  std::vector<HeaderValue> values;
  splitHeader(line, d, q, [&](const HeaderValue& v) { values.push_back(v); });
  return values;
}

// A header line of `count` fields "1", "f2", "f3", ... quoted with ".
std::string headerOf(int count) {
  std::string line = "\"1\"";
  for (int n = 2; n <= count; ++n) line += ",\"f" + std::to_string(n) + "\"";
  return line;
}

struct HeaderCase {
  const char* name;
  std::string line, d, q;
  std::vector<HeaderValue> values;
};

class HeaderSplit : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderSplit, DeliversFieldsInOrder) {
  EXPECT_EQ(split(GetParam().line, GetParam().d, GetParam().q), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSplit,
    testing::Values(
        HeaderCase{"Plain",
                   "\"1\",\"a\",\"b c\",\"d\"",
                   ",",
                   "\"",
                   {{1, "1", false}, {2, "a", false}, {3, "b c", false}, {4, "d", true}}},
        HeaderCase{
            "EmptyQuotedValue", "\"1\",\"\",\"d\"", ",", "\"", {{1, "1", false}, {2, "", false}, {3, "d", true}}},
        HeaderCase{
            "BlanksInsideTrimmed", "\"1\",\" a \",\"d\"", ",", "\"", {{1, "1", false}, {2, "a", false}, {3, "d", true}}},
        // the delimiter alone inside a value does not cut it
        HeaderCase{"DelimiterInsideValue",
                   "\"1\",\"1,234.56\",\"d\"",
                   ",",
                   "\"",
                   {{1, "1", false}, {2, "1,234.56", false}, {3, "d", true}}},
        // delimiter and quote inside a value cut it: "x" is lost and the rest shifts
        HeaderCase{"PatternInsideValueShifts",
                   "\"1\",\"x,\"y\",\"z\"",
                   ",",
                   "\"",
                   {{1, "1", false}, {2, "", false}, {3, "y", false}, {4, "z", true}}},
        HeaderCase{"QuoteInsideDroppedButKeptInLastField",
                   "\"1\",\"a\"b\",\"c\"d\"",
                   ",",
                   "\"",
                   {{1, "1", false}, {2, "ab", false}, {3, "c\"d", true}}},
        HeaderCase{"BlanksAfterLastQuote",
                   "\"1\",\"a\",\"b\"  \t",
                   ",",
                   "\"",
                   {{1, "1", false}, {2, "a", false}, {3, "b", true}}},
        // trim comes before unquote: blanks inside the opening quote of field 1 stay
        HeaderCase{"BlanksInsideFirstQuote", "\" 1 \",\"a\"", ",", "\"", {{1, " 1", false}, {2, "a", true}}},
        HeaderCase{"FirstFieldOnly", "\"1\"", ",", "\"", {{1, "\"1", true}}},
        HeaderCase{"FirstFieldOnlyWithBlanks", "\"1\"  ", ",", "\"", {{1, "\"1\"", true}}},
        HeaderCase{"EmptyLine", "", ",", "\"", {}},
        HeaderCase{"NoPatternInControlLine", "1", ",", "\"", {{1, "", true}}},
        // the file quotes with " but the quote was given as ': the pattern never occurs
        HeaderCase{"ApostropheAgainstDoubleQuotes", "\"1\",\"a\",\"b\"", ",", "'", {{1, "\"1\",\"a\",\"b", true}}},
        HeaderCase{
            "OtherDelimiterAndQuote", "'1'|'a,b'|'c'", "|", "'", {{1, "1", false}, {2, "a,b", false}, {3, "c", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderSplitFieldCount, FieldsOfLongHeadersAreNumberedInOrder) {
  struct {
    int count;
  } cases[] = {{39}, {41}, {42}};
  for (const auto& c : cases) {
    const auto values = split(headerOf(c.count));
    ASSERT_EQ(values.size(), static_cast<std::size_t>(c.count)) << c.count;
    for (int n = 2; n <= c.count; ++n) {
      const HeaderValue& v = values[static_cast<std::size_t>(n - 1)];
      EXPECT_EQ(v.field, n);
      EXPECT_EQ(v.value, "f" + std::to_string(n));
      EXPECT_EQ(v.last, n == c.count) << "field " << n << " of " << c.count;
    }
  }
}

// Whether each field is one quoted value as written; the values stay as the
// documents print them.
TEST(HeaderSplitWhole, TellsAFieldEndedByItsClosingQuote) {
  struct Case {
    const char* line;
    std::vector<bool> whole;
  } cases[] = {
      {"\"1\",\"a\",\"b\"", {true, true, true}},
      {"\"1\",\"a\",\"\"", {true, true, true}},
      {"\"1\",\"a\",\"b\"  \t", {true, true, true}},  // blanks after the line's last quote
      {"\"1\",\"a\",\"b", {true, true, false}},       // the line ends inside its last field
      {"\"1\",\"a\",\"", {true, true}},               // an opening quote alone gives no field
      {"\"1\",\"a,\"b\"", {true, false, true}},       // field 2 has no closing quote
      {"\"1\",\"a\"b\",\"c\"", {true, false, true}},  // a quote inside field 2
      {"\"1\",\"a\",\"c\"d\"", {true, true, false}},  // ... inside the last field
      {"1,\"a\"", {false, true}},                     // field 1 is not quoted
  };
  for (const Case& c : cases) {
    std::vector<bool> whole;
    for (const HeaderValue& v : split(c.line)) whole.push_back(v.whole);
    EXPECT_EQ(whole, c.whole) << c.line;
  }
}

TEST(HeaderSplitDelivery, EachValueArrivesBeforeTheNextIsCut) {
  // The receiver sees the values one at a time: stopping the split by a
  // failure in the receiver leaves the later fields undelivered.
  int seen = 0;
  EXPECT_THROW(splitHeader(headerOf(5), ",", "\"",
                           [&](const HeaderValue& v) {
                             ++seen;
                             if (v.field == 2) throw std::runtime_error("stop");
                           }),
               std::runtime_error);
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace bp::data
