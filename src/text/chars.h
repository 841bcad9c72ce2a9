// Character boundaries in GB2312/GB18030 bytes: one byte (ASCII, or a stray byte
// that decodes to U+FFFD), a two-byte code, or a four-byte GB18030 code.
#pragma once
#include <cstddef>
#include <string_view>

namespace bp::text {

inline std::size_t gbCharLength(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x81 || lead > 0xFE || i + 1 >= s.size()) return 1;
  const unsigned char second = at(i + 1);
  if (second >= 0x40 && second <= 0xFE && second != 0x7F) return 2;
  if (second >= 0x30 && second <= 0x39 && i + 3 < s.size() && at(i + 2) >= 0x81 && at(i + 2) <= 0xFE &&
      at(i + 3) >= 0x30 && at(i + 3) <= 0x39)
    return 4;
  return 1;
}

}  // namespace bp::text
