// Small pieces of PDF syntax: numbers, hex strings, compressed streams (objects'
// dictionaries and arrays are written by syntax_writer.h).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bp::pdf::syntax {

// A number with at most four decimals, without trailing zeros ("12", "-0.5").
void appendNumber(std::string& out, double value);
// Operands: each number as appendNumber writes it, followed by a space ("0 0 1 1 ").
void appendNumbers(std::string& out, std::initializer_list<double> values);
// Four hex digits of a 16-bit value.
void appendHex16(std::string& out, std::uint32_t value);
// Two hex digits of each byte.
void appendHex(std::string& out, std::string_view bytes);
// Bytes as a hex string: <0A1B...>.
std::string hexString(std::string_view bytes);
// A text's bytes in a PDF text string: UTF-16BE with a byte-order mark.
std::string utf16Bytes(std::u16string_view text);
// A text string as UTF-16BE hex with a byte-order mark: <FEFF...>.
std::string textString(std::u16string_view text);
// zlib (FlateDecode) compression of `data`.
std::string deflate(std::string_view data, int level);

}  // namespace bp::pdf::syntax
