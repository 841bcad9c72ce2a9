#include "engine/pdf_bytes.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>

namespace bp::engine::pdf {

void appendNumber(std::string& out, double value) {
  long long n = std::llround(value * 10000.0);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  const long long whole = n / 10000;
  int fraction = static_cast<int>(n % 10000);
  char digits[24];
  int k = 0;
  long long w = whole;
  do {
    digits[k++] = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w > 0);
  while (k > 0) out += digits[--k];
  if (fraction == 0) return;
  out += '.';
  int scale = 1000;
  while (fraction > 0) {
    out += static_cast<char>('0' + fraction / scale);
    fraction %= scale;
    scale /= 10;
  }
}

void appendHex16(std::string& out, std::uint32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[value >> 12 & 0xF];
  out += kHex[value >> 8 & 0xF];
  out += kHex[value >> 4 & 0xF];
  out += kHex[value & 0xF];
}

std::string textString(std::u16string_view text) {
  std::string out = "<FEFF";
  for (const char16_t c : text) appendHex16(out, c);
  return out + ">";
}

std::string deflate(std::string_view data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK)
    throw std::runtime_error("compression failed");
  out.resize(size);
  return out;
}

}  // namespace bp::engine::pdf
