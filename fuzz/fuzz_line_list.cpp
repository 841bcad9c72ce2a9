// Loading a line list from arbitrary bytes, then reading every line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/failure.h"
#include "data/line_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bp::data::LineList lines;
  try {
    lines.loadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const bp::data::Failure&) {
    return 0;
  }
  std::size_t total = 0;
  for (int i = -1; i <= lines.count(); ++i) total += lines.line(i).size();
  if (total > size) __builtin_trap();  // lines never hold more than the input
  return 0;
}
