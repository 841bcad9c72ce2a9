#include "data/date_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "data/failure.h"

namespace bp::data {
namespace {

// 年 C4 EA, 月 D4 C2, 日 C8 D5
#define NIAN "\xC4\xEA"
#define YUE "\xD4\xC2"
#define RI "\xC8\xD5"

struct FormsCase {
  std::string date;
  std::string dashed, chinese, chineseNoZeros, dashedNoZeros;
};

class DateForms : public testing::TestWithParam<FormsCase> {};

TEST_P(DateForms, GiveTheFourForms) {
  const FormsCase& c = GetParam();
  EXPECT_EQ(dateText(c.date, kDashed), c.dashed);
  EXPECT_EQ(dateText(c.date, kChinese), c.chinese);
  EXPECT_EQ(dateText(c.date, kChineseNoZeros), c.chineseNoZeros);
  EXPECT_EQ(dateText(c.date, kDashedNoZeros), c.dashedNoZeros);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateForms,
    testing::Values(
        FormsCase{"20080630", "2008-06-30", "2008" NIAN "06" YUE "30" RI, "2008" NIAN "6" YUE "30" RI, "2008-6-30"},
        FormsCase{"20080401", "2008-04-01", "2008" NIAN "04" YUE "01" RI, "2008" NIAN "4" YUE "1" RI, "2008-4-1"},
        FormsCase{"20081231", "2008-12-31", "2008" NIAN "12" YUE "31" RI, "2008" NIAN "12" YUE "31" RI, "2008-12-31"},
        FormsCase{"20080000", "2008-00-00", "2008" NIAN "00" YUE "00" RI, "2008" NIAN "0" YUE "0" RI, "2008-0-0"},
        FormsCase{"20080630xyz", "2008-06-30", "2008" NIAN "06" YUE "30" RI, "2008" NIAN "6" YUE "30" RI, "2008-6-30"},
        FormsCase{"2008 630", "2008- 6-30", "2008" NIAN " 6" YUE "30" RI, "2008" NIAN "6" YUE "30" RI, "2008-6-30"},
        FormsCase{"2008-6-1", "2008--6--1", "2008" NIAN "-6" YUE "-1" RI, "2008" NIAN "-6" YUE "-1" RI, "2008--6--1"},
        FormsCase{"2008x1$a", "2008-x1-$a", "2008" NIAN "x1" YUE "$a" RI, "2008" NIAN "1" YUE "10" RI, "2008-1-10"}));

TEST(DateForms, OtherFormNumbersGiveTheDashedDate) {
  for (int form : {0, 1, 5, -1, 99}) EXPECT_EQ(dateText("20080630", form), "2008-06-30") << form;
}

struct ShortCase {
  std::string date, dashed, chinese;
};

class ShortDate : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortDate, GivesShortParts) {
  EXPECT_EQ(dateText(GetParam().date, kDashed), GetParam().dashed);
  EXPECT_EQ(dateText(GetParam().date, kChinese), GetParam().chinese);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortDate,
                         testing::Values(ShortCase{"", "--", NIAN YUE RI},
                                         ShortCase{"2008", "2008--", "2008" NIAN YUE RI},
                                         ShortCase{"20085", "2008-5-", "2008" NIAN "5" YUE RI},
                                         ShortCase{"2008063", "2008-06-3", "2008" NIAN "06" YUE "3" RI},
                                         ShortCase{"20", "20--", "20" NIAN YUE RI},
                                         ShortCase{"0x01+9", "0x01-+9-", "0x01" NIAN "+9" YUE RI}));

struct FailCase {
  std::string date, message;
};

class DateFormFailure : public testing::TestWithParam<FailCase> {};

TEST_P(DateFormFailure, NamesTheBadPart) {
  for (int form : {kChineseNoZeros, kDashedNoZeros}) {
    try {
      dateText(GetParam().date, form);
      ADD_FAILURE() << "no failure for form " << form;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), GetParam().message) << "form " << form;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DateFormFailure,
                         testing::Values(FailCase{"2008ab30", "'ab' is not a valid integer value"},
                                         FailCase{"200806xy", "'xy' is not a valid integer value"},
                                         FailCase{"2008abxy", "'ab' is not a valid integer value"},  // month first
                                         FailCase{"2008", "'' is not a valid integer value"},
                                         FailCase{"200806", "'' is not a valid integer value"},
                                         FailCase{"20086 30", "'6 ' is not a valid integer value"},
                                         FailCase{"", "'' is not a valid integer value"}));

struct IntCase {
  std::string text;
  long long value;
};

class StrToInt : public testing::TestWithParam<IntCase> {};

TEST_P(StrToInt, ReadsNumbers) { EXPECT_EQ(strToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Cases, StrToInt,
                         testing::Values(IntCase{"0", 0}, IntCase{"06", 6}, IntCase{"12", 12}, IntCase{"  42", 42},
                                         IntCase{"-7", -7}, IntCase{"+7", 7}, IntCase{" -07", -7}, IntCase{"$1f", 31},
                                         IntCase{"x1F", 31}, IntCase{"X10", 16}, IntCase{"0x10", 16},
                                         IntCase{"0XfF", 255}, IntCase{" $A", 10}, IntCase{"2147483647", 2147483647LL},
                                         IntCase{"-2147483648", -2147483648LL}, IntCase{"0002147483647", 2147483647LL},
                                         IntCase{"$7FFFFFFF", 2147483647LL},
                                         // eight hexadecimal digits are read as a 32-bit signed number
                                         IntCase{"$FFFFFFFF", -1}, IntCase{"$80000000", -2147483648LL},
                                         IntCase{"$000000001", 1}));

class StrToIntFailure : public testing::TestWithParam<std::string> {};

TEST_P(StrToIntFailure, QuotesTheText) {
  try {
    strToInt(GetParam());
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.what(), "'" + GetParam() + "' is not a valid integer value");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntFailure,
                         testing::Values("", " ", "-", "+", "$", "x", "0x", "6 ", "1a", "a1", "\t6", "- 6", "--6",
                                         "+-6", "-$10", "-0x10", "1.5", "2147483648", "-2147483649",
                                         "99999999999999999999", "$100000000", "$G", "0x1g"));

}  // namespace
}  // namespace bp::data
