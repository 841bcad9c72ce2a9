// The four date text forms and the integer conversion on arbitrary texts.
// Forms 1 and 2 are the parts joined as they are and never fail; forms 3 and 4
// are the parts converted, and fail exactly when the month or day is no number.
// Plain decimal texts are read as strtoll reads them, within 32 bits.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/date_forms.h"
#include "data/failure.h"

namespace {

const std::string kYear = "\xC4\xEA";   // 年
const std::string kMonth = "\xD4\xC2";  // 月
const std::string kDay = "\xC8\xD5";    // 日

std::string part(const std::string& text, std::size_t from, std::size_t length) {
  return text.size() < from ? std::string() : text.substr(from - 1, length);
}

// The conversion's result, or false for a text that is no number.
bool converted(const std::string& text, long long& value) {
  try {
    value = bp::data::strToInt(text);
  } catch (const bp::data::Failure& failure) {
    // (what() is a C string: a NUL in the text ends the message there.)
    const std::string message = "'" + text + "' is not a valid integer value";
    if (std::string(failure.what()) != message.c_str()) __builtin_trap();
    return false;
  }
  if (value < INT32_MIN || value > INT32_MAX) __builtin_trap();
  return true;
}

// Blanks, an optional sign and decimal digits only.
bool plainDecimal(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  return i < text.size() && text.find_first_not_of("0123456789", i) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string year = part(text, 1, 4), month = part(text, 5, 2), day = part(text, 7, 2);

  for (const int form : {-1, 0, 1, 5}) {
    if (bp::data::dateText(text, form) != year + "-" + month + "-" + day) __builtin_trap();
  }
  if (bp::data::dateText(text, 2) != year + kYear + month + kMonth + day + kDay) __builtin_trap();

  long long m = 0, d = 0;
  const bool numbers = converted(month, m) && converted(day, d);
  for (const int form : {3, 4}) {
    std::string got;
    try {
      got = bp::data::dateText(text, form);
    } catch (const bp::data::Failure&) {
      if (numbers) __builtin_trap();
      continue;
    }
    if (!numbers) __builtin_trap();
    const std::string want = form == 3 ? year + kYear + std::to_string(m) + kMonth + std::to_string(d) + kDay
                                       : year + "-" + std::to_string(m) + "-" + std::to_string(d);
    if (got != want) __builtin_trap();
  }

  long long value = 0;
  const bool ok = converted(text, value);
  if (plainDecimal(text)) {
    errno = 0;
    const long long want = std::strtoll(text.c_str(), nullptr, 10);
    const bool fits = errno == 0 && want >= INT32_MIN && want <= INT32_MAX;
    if (ok != fits || (ok && value != want)) __builtin_trap();
  }
  return 0;
}
