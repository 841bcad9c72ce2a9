// GB2312 bytes and Unicode: the texts stay bytes until they are drawn or measured.
#pragma once
#include <QString>
#include <string>
#include <string_view>

namespace bp::text {

// GB2312/GB18030 bytes to Unicode; an invalid sequence becomes U+FFFD.
QString toUnicode(std::string_view gb);
// Unicode or UTF-8 to GB18030 bytes (for the templates' literals).
std::string toGb(const QString& text);
std::string toGb(std::string_view utf8);

// Whether the bytes are valid UTF-8.
bool isUtf8(std::string_view bytes);

// Message bytes for display: taken as UTF-8 when they are valid UTF-8 (paths
// on Linux), otherwise as GB2312/GB18030 (text from the bill data file).
QString displayText(const std::string& bytes);

}  // namespace bp::text
