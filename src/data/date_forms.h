// The four rewrites of a yyyymmdd date text.
#pragma once
#include <string>

namespace bp::data {

enum DateForm { kDashed = 1, kChinese = 2, kChineseNoZeros = 3, kDashedNoZeros = 4 };

// Returns the date text in the given form (GB2312 bytes). Any form number other
// than 2, 3 and 4 gives the dashed date. Forms 3 and 4 fail with
// "'<part>' is not a valid integer value" for a month or day that is no number.
std::string dateText(const std::string& date, int form);

// The platform's string-to-integer conversion: leading spaces, optional sign,
// decimal digits, or "$", "x", "X", "0x", "0X" and hexadecimal digits.
// Fails with "'<text>' is not a valid integer value".
long long strToInt(const std::string& text);

}  // namespace bp::data
