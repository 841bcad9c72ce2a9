// The header split and the row split with arbitrary delimiter and quote bytes:
// byte 0 is the delimiter, byte 1 the quote (0 = none), the rest the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/failure.h"
#include "data/record_table.h"
#include "data/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string delimiter(1, static_cast<char>(data[0]));
  const std::string quote = data[1] ? std::string(1, static_cast<char>(data[1])) : std::string();
  const std::string line(reinterpret_cast<const char*>(data) + 2, size - 2);

  int expected = 1;
  bp::data::splitHeader(line, delimiter, quote, [&](const bp::data::HeaderValue& v) {
    if (v.field != expected++) __builtin_trap();  // ascending, none skipped
  });

  bp::data::RecordTable table("mdtTemp2");
  try {
    bp::data::splitRow(line, delimiter, quote, table);
  } catch (const bp::data::Failure&) {
  }
  if (table.rowCount() != 1) __builtin_trap();
  for (int c = 1; c <= bp::data::RecordTable::kColumns; ++c)
    if (table.cell(0, c).size() > bp::data::RecordTable::kCellBytes) __builtin_trap();
  return 0;
}
