// Walking GB2312 text character by character without converting it.
#pragma once
#include <cstddef>
#include <string_view>

namespace bp::layout {

// Byte length of the character starting at `pos`: 2 for a lead byte
// (0x81..0xFE) followed by a trail byte, else 1. A lead byte at the end of the
// text or before a line break stands alone, so a line break is never swallowed.
inline std::size_t gbCharLength(std::string_view s, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x81 || lead > 0xFE || pos + 1 >= s.size()) return 1;
  const char trail = s[pos + 1];
  return (trail == '\r' || trail == '\n') ? 1 : 2;
}

}  // namespace bp::layout
