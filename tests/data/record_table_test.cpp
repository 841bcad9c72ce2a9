#include "data/record_table.h"

#include <gtest/gtest.h>

#include <string>

#include "data/failure.h"

namespace bp::data {
namespace {

std::string failureOf(RecordTable& table, const std::string& column, const std::string& value = "v") {
  try {
    table.setField(column, value);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

struct ColumnCase {
  std::string name;
  int number;
};

class ColumnNumber : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnNumber, NamesColumnsOneToForty) {
  EXPECT_EQ(RecordTable::columnNumber(GetParam().name), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnNumber,
                         testing::Values(ColumnCase{"c_col1", 1}, ColumnCase{"c_col40", 40}, ColumnCase{"C_COL7", 7},
                                         ColumnCase{"c_col0", 0}, ColumnCase{"c_col41", 0}, ColumnCase{"c_col07", 0},
                                         ColumnCase{"c_col", 0}, ColumnCase{"c_col1x", 0}, ColumnCase{"c_col-1", 0},
                                         ColumnCase{"col1", 0}, ColumnCase{"", 0}, ColumnCase{"c_col99999999999", 0}));

TEST(RecordTable, UnknownColumnFailsWithTableName) {
  RecordTable table("mdtTemp2");
  table.appendRow();
  EXPECT_EQ(failureOf(table, "c_col41"), "mdtTemp2: Field 'c_col41' not found");
  EXPECT_EQ(failureOf(table, "name"), "mdtTemp2: Field 'name' not found");
  EXPECT_EQ(table.cell(0, 1), "");
}

TEST(RecordTable, SettingWithoutRowFails) {
  RecordTable table("mdtTemp3");
  EXPECT_NE(failureOf(table, "c_col1"), "(no failure)");
  EXPECT_EQ(table.rowCount(), 0);
}

TEST(RecordTable, FieldsGoToTheLastRow) {
  RecordTable table("mdtTemp3");
  table.appendRow();
  table.setField("c_col2", "a");
  table.appendRow();
  table.setField("c_col40", "b");
  table.setField("c_col2", "c");
  table.setField("c_col2", "d");  // a second set replaces the value
  EXPECT_EQ(table.cell(0, 2), "a");
  EXPECT_EQ(table.cell(1, 2), "d");
  EXPECT_EQ(table.cell(1, 40), "b");
  EXPECT_EQ(table.cell(1, 1), "");
}

TEST(RecordTable, CellOutsideGivesEmptyText) {
  RecordTable table("mdtTemp2");
  table.appendRow();
  table.setField("c_col1", "x");
  EXPECT_EQ(table.cell(0, 1), "x");
  EXPECT_EQ(table.cell(1, 1), "");
  EXPECT_EQ(table.cell(-1, 1), "");
  EXPECT_EQ(table.cell(0, 0), "");
  EXPECT_EQ(table.cell(0, 41), "");
}

struct CutCase {
  const char* name;
  std::string value, stored;
};

class CellCut : public testing::TestWithParam<CutCase> {};

TEST_P(CellCut, KeepsAtMost300BytesOfWholeCharacters) {
  RecordTable table("mdtTemp2");
  table.appendRow();
  table.setField("c_col3", GetParam().value);
  EXPECT_EQ(table.cell(0, 3), GetParam().stored);
}

const std::string kHan = "\xD6\xD0";  // 中

std::string hanzi(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += kHan;
  return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, CellCut,
                         testing::Values(CutCase{"Exactly300", std::string(300, 'a'), std::string(300, 'a')},
                                         CutCase{"Ascii301", std::string(301, 'a'), std::string(300, 'a')},
                                         CutCase{"HanziEndOn300", hanzi(151), hanzi(150)},
                                         // one ASCII byte first: the 150th character would be cut in half
                                         CutCase{"HalfCharacterDropped", "a" + hanzi(150), "a" + hanzi(149)},
                                         // 0xD6 0xD0 bytes read from the start: 0xD0 at 300 is a trail byte
                                         CutCase{"TrailBytesNotMistakenForLeads", "a" + hanzi(149) + "bb",
                                                 "a" + hanzi(149) + "b"},
                                         CutCase{"LeadByteAtEndOfShortValue", "ab\xD6", "ab\xD6"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::data
