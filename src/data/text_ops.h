// Byte-level text operations on GB2312 (code page 936) text held in std::string.
// Positions and lengths count bytes; the first byte is position 1. The *View
// forms give a part of their argument instead of a copy.
#pragma once
#include <string>
#include <string_view>

namespace bp::data {

// s without the characters of codes 0 to 32 at its start and at its end.
std::string trim(std::string_view s);
std::string_view trimView(std::string_view s);

// Position (from 1) of the first occurrence of p in s; 0 when p does not occur
// (an empty p never occurs).
long find(std::string_view p, std::string_view s);

// The first k bytes of s; empty when k <= 0; all of s when k >= length.
std::string head(std::string_view s, long k);
std::string_view headView(std::string_view s, long k);

// s without its first k bytes; empty when k >= length.
std::string drop(std::string_view s, long k);
std::string_view dropView(std::string_view s, long k);

// s with every occurrence of the quote character q removed. Occurrences are
// matched case-insensitively and only where a character starts: the trail
// byte of a two-byte character (lead bytes 0x81..0xFE) is never removed.
// An empty q removes nothing.
std::string unquote(std::string_view s, std::string_view q);

}  // namespace bp::data
