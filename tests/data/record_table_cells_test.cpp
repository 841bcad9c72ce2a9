// Cells kept by column number: set in any order, replaced, emptied, and the
// same failures by number as by name.
#include <gtest/gtest.h>

#include <string>

#include "data/failure.h"
#include "data/record_table.h"

namespace bp::data {
namespace {

TEST(RecordTableCells, SetInAnyOrderReplacedAndEmptied) {
  RecordTable table("mdtTemp3");
  table.appendRow();
  table.setField(29, "RMB");
  table.setField("c_col7", "20080401");
  table.setField(1, "3");
  table.setField(40, "last");
  table.setField(7, "20080402");  // replaces
  table.setField("c_col29", "");  // empties
  EXPECT_EQ(table.cell(0, 1), "3");
  EXPECT_EQ(table.cell(0, 7), "20080402");
  EXPECT_EQ(table.cell(0, 29), "");
  EXPECT_EQ(table.cell(0, 40), "last");
  for (int column = 2; column <= 39; ++column)
    if (column != 7) {
      EXPECT_EQ(table.cell(0, column), "") << column;
    }

  // A second row starts empty; the first keeps its cells, also by reference.
  const std::string& kept = table.cell(0, 7);
  for (int row = 1; row <= 100; ++row) {
    table.appendRow();
    table.setField(7, std::to_string(row));
  }
  EXPECT_EQ(kept, "20080402");
  EXPECT_EQ(table.cell(1, 1), "");
  EXPECT_EQ(table.cell(100, 7), "100");
}

TEST(RecordTableCells, ByNumberFailsLikeByName) {
  RecordTable empty("mdtTemp2");
  for (const int number : {0, 41, -1}) {
    try {
      empty.setField(number, "v");
      ADD_FAILURE() << number;
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), "mdtTemp2: Field 'c_col" + std::to_string(number) + "' not found");
    }
  }
  EXPECT_THROW(empty.setField(3, "v"), Failure) << "no row yet";
  empty.appendRow();
  EXPECT_NO_THROW(empty.setField(3, std::string(400, 'x')));
  EXPECT_EQ(empty.cell(0, 3).size(), RecordTable::kCellBytes);
}

}  // namespace
}  // namespace bp::data
