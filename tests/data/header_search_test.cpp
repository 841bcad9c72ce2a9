#include <gtest/gtest.h>

#include <string>

#include "data/line_list.h"
#include "data/records.h"

namespace bp::data {
namespace {

struct TypeCase {
  std::string line;
  char type;
  bool is;
};

class RecordType : public testing::TestWithParam<TypeCase> {};

TEST_P(RecordType, IsTheSecondByteOfTheUntrimmedLine) {
  EXPECT_EQ(isRecordType(GetParam().line, GetParam().type), GetParam().is);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordType,
                         testing::Values(TypeCase{"\"1\",\"a\"", '1', true}, TypeCase{"'2'", '2', true},
                                         TypeCase{"x3", '3', true}, TypeCase{" \"1\"", '1', false},
                                         TypeCase{"\"2\"", '1', false}, TypeCase{"1", '1', false},
                                         TypeCase{"", '1', false}));

struct SearchCase {
  const char* name;
  std::string file;
  int current, found;
};

class HeaderSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(HeaderSearch, FindsFirstTypeOneLineFromLineFour) {
  LineList lines;
  lines.loadFromBytes(GetParam().file);
  EXPECT_EQ(findHeaderIndex(lines, 4, lines.count() - 1, GetParam().current), GetParam().found);
}

const std::string kControl = "1\r\n0\r\n20080401\r\n20080630\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSearch,
    testing::Values(SearchCase{"First", kControl + "\"1\",\"a\"\r\n\"2\",\"b\"\r\n", 0, 4},
                    SearchCase{"AfterRecords", kControl + "\"2\"\r\n\"3\"\r\n\"1\",\"a\"\r\n", 0, 6},
                    SearchCase{"FirstOfTwo", kControl + "\"2\"\r\n\"1\",\"a\"\r\n\"1\",\"b\"\r\n", 0, 5},
                    SearchCase{"LeadingBlankNotAHeader", kControl + " \"1\",\"a\"\r\n", 0, 0},
                    SearchCase{"NoneKeepsCurrent", kControl + "\"2\"\r\n", 7, 7},
                    // a "1" in the control lines is not searched
                    SearchCase{"ControlLinesSkipped", "x1\r\n0\r\n", 0, 0}, SearchCase{"EmptyFile", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::data
