#include "data/date_forms.h"

#include <cstdint>
#include <limits>

#include "data/failure.h"

namespace bp::data {

namespace {

const std::string kYear = "\xC4\xEA";   // 年
const std::string kMonth = "\xD4\xC2";  // 月
const std::string kDay = "\xC8\xD5";    // 日

// Bytes from position `from` (counted from 1), at most `length` of them;
// empty when the text is shorter than `from`.
std::string part(const std::string& text, std::size_t from, std::size_t length) {
  return text.size() < from ? std::string() : text.substr(from - 1, length);
}

[[noreturn]] void notAnInteger(const std::string& text) {
  throw Failure("'" + text + "' is not a valid integer value");
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string withoutZeros(const std::string& text) { return std::to_string(strToInt(text)); }

}  // namespace

long long strToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  if (hex) {
    // Up to 32 bits of hexadecimal digits, read as a signed 32-bit number.
    if (i == text.size()) notAnInteger(text);
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const int digit = hexDigit(text[i]);
      if (digit < 0 || (value & 0xF0000000u) != 0) notAnInteger(text);
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
  }

  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) notAnInteger(text);
  // The magnitude may reach 2^31 only for a negative number.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<std::int32_t>::min())
                                   : std::numeric_limits<std::int32_t>::max();
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') notAnInteger(text);
    value = value * 10 + (text[i] - '0');
    if (value > limit) notAnInteger(text);
  }
  return negative ? -value : value;
}

std::string dateText(const std::string& date, int form) {
  const std::string year = part(date, 1, 4);
  const std::string month = part(date, 5, 2);
  const std::string day = part(date, 7, 2);
  switch (form) {
    case kChinese: return year + kYear + month + kMonth + day + kDay;
    case kChineseNoZeros: {
      const std::string m = withoutZeros(month);
      return year + kYear + m + kMonth + withoutZeros(day) + kDay;
    }
    case kDashedNoZeros: {
      const std::string m = withoutZeros(month);
      return year + "-" + m + "-" + withoutZeros(day);
    }
    default: return year + "-" + month + "-" + day;
  }
}

}  // namespace bp::data
