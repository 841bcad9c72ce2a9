#include "text/terminal_line.h"

#include <cstdio>

namespace bp::text {

namespace {

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

std::string escaped(char16_t c) {
  switch (c) {
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\f': return "\\f";
    default: {
      char text[8];
      std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(c));
      return text;
    }
  }
}

}  // namespace

std::string terminalLine(const QString& text) {
  std::string line;
  line.reserve(static_cast<std::size_t>(text.size()));
  qsizetype plain = 0;  // where the run of characters not yet written starts
  const auto flush = [&](qsizetype end) { line += text.sliced(plain, end - plain).toStdString(); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!isControl(c)) continue;
    flush(i);
    line += c == '\r' || c == '\n' ? " " : escaped(c);
    plain = i + 1;
  }
  flush(text.size());
  return line;
}

}  // namespace bp::text
