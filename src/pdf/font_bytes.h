// Reading the big-endian numbers of TrueType font files; a number that would
// reach past the end of the bytes reads as 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bp::pdf::font_bytes {

inline std::uint32_t u16(std::string_view t, std::size_t at) {
  if (at + 2 > t.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(t.data()) + at;
  return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}

inline std::int32_t s16(std::string_view t, std::size_t at) { return static_cast<std::int16_t>(u16(t, at)); }

inline std::uint32_t u32(std::string_view t, std::size_t at) { return u16(t, at) << 16 | u16(t, at + 2); }

}  // namespace bp::pdf::font_bytes
