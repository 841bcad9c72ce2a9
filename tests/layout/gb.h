// Helpers shared by the layout tests: texts are written in UTF-8 and handed to
// the layout code as GB2312 bytes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "layout/line_breaker.h"
#include "text/codec.h"

namespace bp::layout::test {

inline std::string gb(std::string_view utf8) { return text::toGb(utf8); }

// The text repeated n times.
inline std::string times(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// Fills the breaker with one text and returns its display lines.
inline std::vector<std::string> breakText(LineBreaker& breaker, const std::string& text) {
  breaker.clear();
  breaker.add(text);
  std::vector<std::string> lines;
  for (int i = 0; i < breaker.lineCount(); ++i) lines.push_back(breaker.line(i));
  return lines;
}

}  // namespace bp::layout::test
