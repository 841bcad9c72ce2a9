// Where the characters of a GB2312 / code page 936 byte text begin.
#pragma once
#include <cstddef>
#include <string_view>

namespace bp::data {

// True for a byte that starts a two-byte character.
inline bool isLeadByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

// Bytes of the character starting at s[i]: 2 for a lead byte with a byte after
// it, otherwise 1. i must be a character start inside s.
inline std::size_t charWidth(std::string_view s, std::size_t i) {
  return (isLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
}

// The longest prefix of s of at most n bytes that does not end inside a
// two-byte character.
inline std::size_t wholeCharPrefix(std::string_view s, std::size_t n) {
  if (n >= s.size()) return s.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t width = charWidth(s, i);
    if (i + width > n) break;
    i += width;
  }
  return i;
}

}  // namespace bp::data
