#include "data/record_table.h"

#include <algorithm>
#include <charconv>

#include "data/failure.h"
#include "data/gb_bytes.h"

namespace bp::data {

namespace {

constexpr std::string_view kColumnPrefix = "c_col";

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

RecordTable::RecordTable(std::string name) : name_(std::move(name)) {}

int RecordTable::columnNumber(const std::string& column) {
  // Field names compare without regard to case, like the rest of the table's names.
  if (column.size() <= kColumnPrefix.size()) return 0;
  for (std::size_t i = 0; i < kColumnPrefix.size(); ++i) {
    if (lowerAscii(column[i]) != kColumnPrefix[i]) return 0;
  }
  const std::string_view digits = std::string_view(column).substr(kColumnPrefix.size());
  if (digits.front() == '0') return 0;  // "c_col07" is not "c_col7"
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return (number >= 1 && number <= kColumns) ? number : 0;
}

void RecordTable::appendRow() { rows_.emplace_back(); }

void RecordTable::setField(const std::string& column, const std::string& value) {
  const int number = columnNumber(column);
  if (number == 0) throw Failure(name_ + ": Field '" + column + "' not found");
  setField(number, value);
}

void RecordTable::setField(int number, std::string value) {
  if (number < 1 || number > kColumns) throw Failure(name_ + ": Field 'c_col" + std::to_string(number) + "' not found");
  if (rows_.empty()) throw Failure(name_ + ": Dataset not in edit or insert mode");
  // A cut inside a two-byte character would leave its lead byte alone at the end.
  value.resize(wholeCharPrefix(value, kCellBytes));
  Row& row = rows_.back();
  auto at = std::lower_bound(row.begin(), row.end(), number, [](const auto& c, int n) { return c.first < n; });
  if (at != row.end() && at->first == number) {
    if (value.empty())
      row.erase(at);
    else
      at->second = std::move(value);
  } else if (!value.empty()) {
    row.emplace(at, number, std::move(value));
  }
}

const std::string& RecordTable::cell(int row, int column) const {
  static const std::string empty;
  if (row < 0 || row >= rowCount() || column < 1 || column > kColumns) return empty;
  const Row& cells = rows_[static_cast<std::size_t>(row)];
  const auto at =
      std::lower_bound(cells.begin(), cells.end(), column, [](const auto& c, int n) { return c.first < n; });
  return (at != cells.end() && at->first == column) ? at->second : empty;
}

}  // namespace bp::data
