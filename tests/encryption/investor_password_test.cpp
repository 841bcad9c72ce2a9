// The investor's password from the header record: the last six characters of
// the identity number (field 14), each that is not a digit taken as 9.
#include <gtest/gtest.h>

#include "data/line_list.h"
#include "encryption/investor_password.h"
#include "text/codec.h"

namespace bp::encryption {
namespace {

// A data file's lines: the four control lines, then `records`, each a list of
// fields joined by the delimiter and quoted.
data::LineList linesWith(const std::vector<std::vector<std::string>>& records, const std::string& delimiter = ",",
                         const std::string& quote = "\"") {
  std::string text = "0\r\n0\r\n20080401\r\n20080630\r\n";
  for (const auto& fields : records) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
      line += (i ? delimiter : "") + quote + text::toGb(fields[i]) + quote;
    text += line + "\r\n";
  }
  data::LineList lines;
  lines.loadFromBytes(text);
  return lines;
}

// A header record whose field 14 is `number`.
std::vector<std::string> headerWith(const std::string& number, int fields = 41) {
  std::vector<std::string> header(static_cast<std::size_t>(fields), "x");
  header[0] = "1";
  if (fields >= 14) header[13] = number;
  return header;
}

TEST(InvestorPassword, IsTheLastSixCharactersOfTheIdentityNumberWithNineForEveryOtherSign) {
  struct Case {
    const char* number;
    const char* password;
  } cases[] = {
      {"110108196907233320", "233320"},
      {"11010519491231002X", "310029"},
      {"  330106197511080417  ", "080417"},  // blanks around the value are no characters of it
      {"G12345678", "345678"},
      {"护照E1234567", "234567"},
      {"AB12中文", "991299"},  // two-byte characters count as one each
      {"123456", "123456"},
      {"12345", ""},  // too short to be a password
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(investorPassword({linesWith({headerWith(c.number)}), ",", "\""}), c.password) << c.number;
}

TEST(InvestorPassword, ComesFromTheFirstHeaderRecordCutWithTheFilesDelimiterAndQuote) {
  const std::vector<std::string> holding = {"2", "000001", "fund"};
  EXPECT_EQ(
      investorPassword({linesWith({holding, headerWith("110108196907233320"), headerWith("999999999999")}), ",", "\""}),
      "233320");
  EXPECT_EQ(investorPassword({linesWith({headerWith("110108196907233320")}, "|", "'"), "|", "'"}), "233320");
  EXPECT_EQ(investorPassword({linesWith({holding}), ",", "\""}), "") << "no header record";
  EXPECT_EQ(investorPassword({linesWith({headerWith("110108196907233320", 12)}), ",", "\""}), "") << "no field 14";
}

}  // namespace
}  // namespace bp::encryption
