// An in-memory table of 40 text columns c_col1..c_col40 of 300 bytes each.
#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace bp::data {

class RecordTable {
 public:
  static constexpr int kColumns = 40;
  static constexpr std::size_t kCellBytes = 300;

  explicit RecordTable(std::string name);  // e.g. "mdtTemp2"
  const std::string& name() const { return name_; }

  // Column number (1..40) of a column name such as "c_col7"; 0 when there is none.
  static int columnNumber(const std::string& column);

  void appendRow();
  // Sets a field of the last appended row; the value is cut to 300 bytes
  // (a cut that would leave half a two-byte character drops that half).
  // Fails with "<name>: Field '<column>' not found" for an unknown column.
  void setField(const std::string& column, const std::string& value);
  // The same by column number (c_col<number>), with the same failure for a
  // number out of 1..40.
  void setField(int number, std::string value);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Cell of row (from 0) and column number (1..40); empty when out of range.
  const std::string& cell(int row, int column) const;

 private:
  // Only the cells that hold text are kept, in column order: a record fills a
  // few of the 40 columns, and a table may have tens of thousands of rows. Rows
  // never move once appended.
  using Row = std::vector<std::pair<int, std::string>>;
  std::string name_;
  std::deque<Row> rows_;
};

}  // namespace bp::data
