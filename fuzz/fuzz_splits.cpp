// The header split and the row split with arbitrary delimiter and quote bytes:
// byte 0 is the delimiter, byte 1 the quote (0 = none), the rest the line.
// The row split must fill exactly the fields a split at the delimiter alone
// yields, each unquoted (all but the last) and cut to whole characters of at
// most 300 bytes, and fail on a 41st field with the table's message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/failure.h"
#include "data/gb_bytes.h"
#include "data/record_table.h"
#include "data/records.h"
#include "data/text_ops.h"

namespace {

using bp::data::HeaderValue;
using bp::data::RecordTable;

std::vector<HeaderValue> fields(const std::string& line, const std::string& delimiter, const std::string& quote) {
  std::vector<HeaderValue> out;
  bp::data::splitHeader(line, delimiter, quote, [&](const HeaderValue& v) {
    if (v.field != static_cast<int>(out.size()) + 1) __builtin_trap();  // ascending, none skipped
    if (!out.empty() && out.back().last) __builtin_trap();              // nothing after the last field
    out.push_back(v);
  });
  if (line.empty() != out.empty()) __builtin_trap();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string delimiter(1, static_cast<char>(data[0]));
  const std::string quote = data[1] ? std::string(1, static_cast<char>(data[1])) : std::string();
  const std::string line(reinterpret_cast<const char*>(data) + 2, size - 2);

  fields(line, delimiter, quote);

  // The row split cuts at the delimiter alone, as a header split with no quote does.
  const std::vector<HeaderValue> cuts = fields(line, delimiter, "");
  RecordTable table("mdtTemp2");
  bool failed = false;
  try {
    bp::data::splitRow(line, delimiter, quote, table);
  } catch (const bp::data::Failure& failure) {
    failed = true;
    if (std::string(failure.what()) != "mdtTemp2: Field 'c_col41' not found") __builtin_trap();
  }
  if (failed != (cuts.size() > RecordTable::kColumns)) __builtin_trap();
  if (table.rowCount() != 1) __builtin_trap();
  for (int c = 1; c <= RecordTable::kColumns; ++c) {
    std::string want;
    if (static_cast<std::size_t>(c) <= cuts.size()) {
      const HeaderValue& v = cuts[static_cast<std::size_t>(c - 1)];
      want = v.last ? v.value : bp::data::unquote(v.value, quote);
      want.resize(bp::data::wholeCharPrefix(want, RecordTable::kCellBytes));
    }
    if (table.cell(0, c) != want) __builtin_trap();
  }

  // Column names: only "c_col" (any case) and a number 1..40 without leading zeros.
  const int number = RecordTable::columnNumber(line);
  if (number < 0 || number > RecordTable::kColumns) __builtin_trap();
  if (number > 0) {
    std::string lower = line;
    for (char& ch : lower) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    if (lower != "c_col" + std::to_string(number)) __builtin_trap();
  }
  return 0;
}
