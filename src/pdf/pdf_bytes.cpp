#include "pdf/pdf_bytes.h"

#include <libdeflate.h>

#include <map>
#include <stdexcept>

namespace bp::pdf::syntax {

void appendNumber(std::string& out, double value) {
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* p = end;
  const bool negative = value < 0;
  const double scaled = (negative ? -value : value) * 10000.0 + 0.5;
  if (!(scaled < 9e17)) {  // out of range (or not a number): no such coordinate on a page
    out += '0';
    return;
  }
  auto n = static_cast<unsigned long long>(scaled);
  unsigned fraction = static_cast<unsigned>(n % 10000);
  n /= 10000;
  if (fraction != 0) {
    int digits = 4;
    while (fraction % 10 == 0) fraction /= 10, --digits;
    for (int i = 0; i < digits; ++i, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (negative && (p[0] != '0' || p + 1 != end)) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

void appendNumbers(std::string& out, std::initializer_list<double> values) {
  for (const double value : values) {
    appendNumber(out, value);
    out += ' ';
  }
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

void appendHex16(std::string& out, std::uint32_t value) {
  out += kHex[value >> 12 & 0xF];
  out += kHex[value >> 8 & 0xF];
  out += kHex[value >> 4 & 0xF];
  out += kHex[value & 0xF];
}

void appendHex(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + 2 * bytes.size());
  for (const char c : bytes) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 0xF];
  }
}

std::string hexString(std::string_view bytes) {
  std::string out = "<";
  appendHex(out, bytes);
  return out + ">";
}

std::string utf16Bytes(std::u16string_view text) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

std::string textString(std::u16string_view text) { return hexString(utf16Bytes(text)); }

std::string deflate(std::string_view data, int level) {
  // One compressor per level and thread, kept: making one costs more than
  // compressing a page.
  struct Compressor {
    libdeflate_compressor* c = nullptr;
    Compressor() = default;
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() { libdeflate_free_compressor(c); }
  };
  thread_local std::map<int, Compressor> compressors;
  Compressor& compressor = compressors[level];
  if (!compressor.c) compressor.c = libdeflate_alloc_compressor(level);
  if (!compressor.c) throw std::runtime_error("compression failed");
  std::string out(libdeflate_zlib_compress_bound(compressor.c, data.size()), '\0');
  const std::size_t size = libdeflate_zlib_compress(compressor.c, data.data(), data.size(), out.data(), out.size());
  if (size == 0) throw std::runtime_error("compression failed");
  out.resize(size);
  return out;
}

}  // namespace bp::pdf::syntax
