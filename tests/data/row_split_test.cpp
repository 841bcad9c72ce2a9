#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/failure.h"
#include "data/records.h"

namespace bp::data {
namespace {

// Columns 1.. of row 0 up to the last non-empty one.
std::vector<std::string> cellsOf(const RecordTable& table, int row = 0) {
  std::vector<std::string> cells;
  for (int c = 1; c <= RecordTable::kColumns; ++c) cells.push_back(table.cell(row, c));
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// A record line of `count` fields "3", "v2", "v3", ... quoted with ".
std::string recordOf(int count) {
  std::string line = "\"3\"";
  for (int n = 2; n <= count; ++n) line += ",\"v" + std::to_string(n) + "\"";
  return line;
}

struct RowCase {
  const char* name;
  std::string line, d, q;
  std::vector<std::string> cells;
};

class RowSplit : public testing::TestWithParam<RowCase> {};

TEST_P(RowSplit, FillsOneRow) {
  RecordTable table("mdtTemp2");
  splitRow(GetParam().line, GetParam().d, GetParam().q, table);
  ASSERT_EQ(table.rowCount(), 1);
  EXPECT_EQ(cellsOf(table), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowSplit,
    testing::Values(
        RowCase{"Plain",
                "\"2\",\"000001\",\"Growth Fund\",\"10000.00\"",
                ",",
                "\"",
                {"2", "000001", "Growth Fund", "10000.00"}},
        RowCase{"EmptyQuotedValue", "\"2\",\"\",\"b\"", ",", "\"", {"2", "", "b"}},
        // a delimiter inside a value ends it; the byte after it is lost and later values move right
        RowCase{
            "DelimiterInsideValueShifts", "\"2\",\"1,234.56\",\"x\",\"y\"", ",", "\"", {"2", "", "34.56", "x", "y"}},
        RowCase{"QuoteInsideDroppedButKeptInLastField", "\"2\",\"a\"b\",\"c\"d\"", ",", "\"", {"2", "ab", "c\"d"}},
        RowCase{"BlanksAfterLastQuote", "\"2\",\"a\",\"b\"   ", ",", "\"", {"2", "a", "b"}},
        RowCase{"BlanksInsideFirstQuote", "\" 2 \",\"a\"", ",", "\"", {" 2", "a"}},
        RowCase{"FirstFieldOnly", "\"2\"", ",", "\"", {"\"2"}},
        // the file quotes with " but the quote was given as ': head and drop still
        // remove the quotes around later values; column 1 keeps its opening quote
        RowCase{"ApostropheAgainstDoubleQuotes", "\"2\",\"a\",\"b\"", ",", "'", {"\"2", "a", "b"}},
        RowCase{"OtherDelimiter", "'2'|'1,5'|'c'", "|", "'", {"2", "1,5", "c"}},
        RowCase{"EmptyLine", "", ",", "\"", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowSplitFieldCount, FortyFieldsFillEveryColumn) {
  RecordTable table("mdtTemp3");
  splitRow(recordOf(40), ",", "\"", table);
  EXPECT_EQ(table.cell(0, 1), "3");
  for (int c = 2; c <= 40; ++c) EXPECT_EQ(table.cell(0, c), "v" + std::to_string(c));
}

TEST(RowSplitFieldCount, FortyFirstFieldFailsNamingTableAndColumn) {
  struct {
    const char* table;
    const char* message;
  } cases[] = {{"mdtTemp2", "mdtTemp2: Field 'c_col41' not found"},
               {"mdtTemp3", "mdtTemp3: Field 'c_col41' not found"}};
  for (const auto& c : cases) {
    RecordTable table(c.table);
    try {
      splitRow(recordOf(41), ",", "\"", table);
      ADD_FAILURE() << "no failure for " << c.table;
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), c.message);
    }
  }
}

TEST(RowSplitRows, RowsKeepAppendOrder) {
  RecordTable table("mdtTemp3");
  splitRow("\"3\",\"first\"", ",", "\"", table);
  splitRow("\"3\",\"second\",\"more\"", ",", "\"", table);
  ASSERT_EQ(table.rowCount(), 2);
  EXPECT_EQ(cellsOf(table, 0), (std::vector<std::string>{"3", "first"}));
  EXPECT_EQ(cellsOf(table, 1), (std::vector<std::string>{"3", "second", "more"}));
}

}  // namespace
}  // namespace bp::data
