// The bill data file as a job reads it: the control lines, the header record
// found from the first record line on and cut with the file's delimiter and
// quote, and the record lines in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bill_file.h"

namespace bp::data {
namespace {

BillFile billOf(const std::string& bytes, const std::string& delimiter = ",", const std::string& quote = "\"") {
  BillFile bill{{}, delimiter, quote};
  bill.lines.loadFromBytes(bytes);
  return bill;
}

TEST(BillFile, TakesTheKindAndThePreviewFlagFromTheControlLinesBlanksAside) {
  struct Case {
    const char* file;
    const char* kind;
    bool preview;
  } cases[] = {
      {"1\r\n1\r\n", "1", true},
      {" 2\t\r\n 1 \r\n", "2", true},
      {"0\r\n0\r\n", "0", false},
      {"0\r\n11\r\n", "0", false},
      {"0\r\n\r\n", "0", false},
      {"", "", false},
      {"\"1\"\r\n\"1\"\r\n", "\"1\"", false},
  };
  for (const Case& c : cases) {
    const BillFile bill = billOf(c.file);
    EXPECT_EQ(bill.kind(), c.kind) << c.file;
    EXPECT_EQ(bill.wantsPreview(), c.preview) << c.file;
  }
}

// Field 7 (the investor's name) and field 14 (the identity number), read
// from the first record of type 1 with the file's own delimiter and quote.
TEST(BillFile, ReadsTheFirstHeaderRecordFromLineFourOnWithItsDelimiterAndQuote) {
  std::string header = "'1'";
  for (int field = 2; field <= 15; ++field) header += "|'f" + std::to_string(field) + "'";
  // A control line that looks like a header record is no record.
  const BillFile bill =
      billOf("0\r\n'1'|'no'\r\n20080401\r\n20080630\r\n'2'|'x'\r\n" + header + "\r\n'1'|'later'\r\n", "|", "'");
  std::vector<std::string> values;
  std::string name, number;
  const int index = bill.readHeader(-1, [&](const HeaderValue& v) {
    values.push_back(v.value);
    if (v.field == kInvestorNameField) name = v.value;
    if (v.field == kIdentityNumberField) number = v.value;
  });
  EXPECT_EQ(index, 5);
  EXPECT_EQ(values.size(), 15u);
  EXPECT_EQ(name, "f7");
  EXPECT_EQ(number, "f14");
}

// Without a header record the index given comes back: -1 delivers nothing,
// a document's index (0 at its first pass) has that line cut as the header.
TEST(BillFile, WithoutAHeaderRecordKeepsTheIndexItIsGiven) {
  const BillFile bill = billOf("\"1\",\"a\"\r\n0\r\n20080401\r\n20080630\r\n\"2\",\"x\"\r\n");
  int delivered = 0;
  EXPECT_EQ(bill.readHeader(-1, [&](const HeaderValue&) { ++delivered; }), -1);
  EXPECT_EQ(delivered, 0);
  std::vector<std::string> values;
  EXPECT_EQ(bill.readHeader(0, [&](const HeaderValue& v) { values.push_back(v.value); }), 0);
  EXPECT_EQ(values, (std::vector<std::string>{"1", "a"}));
}

TEST(BillFile, GivesTheRecordLinesInTheirOrderAndCutsThemWithItsDelimiter) {
  const BillFile bill = billOf("2\r\n0\r\n20080401\r\n20080630\r\n'2';'a'\r\n'1';'h'\r\n\r\n'3';'b';'c'\r\n", ";", "'");
  EXPECT_EQ(bill.lastLine(), 7);
  std::vector<std::string> lines;
  RecordTable table("mdtTemp3");
  bill.forEachRecord([&](const std::string& line) {
    lines.push_back(line);
    if (isRecordType(line, '3')) bill.splitRecord(line, table);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"'2';'a'", "'1';'h'", "", "'3';'b';'c'"}));
  ASSERT_EQ(table.rowCount(), 1);
  EXPECT_EQ(table.cell(0, 2), "b");
  EXPECT_EQ(billOf("2\r\n0\r\n20080401\r\n20080630\r\n").lastLine(), kFirstRecordLine - 1);
}

}  // namespace
}  // namespace bp::data
