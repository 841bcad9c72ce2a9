#include "data/text_ops.h"

#include <algorithm>

#include "data/gb_bytes.h"

namespace bp::data {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return upperAscii(x) == upperAscii(y); });
}

}  // namespace

std::string_view trimView(std::string_view s) {
  std::size_t first = 0;
  std::size_t end = s.size();
  while (first < end && isBlank(s[first])) ++first;
  while (end > first && isBlank(s[end - 1])) --end;
  return s.substr(first, end - first);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

long find(std::string_view p, std::string_view s) {
  if (p.empty()) return 0;
  const std::size_t at = s.find(p);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string_view headView(std::string_view s, long k) {
  if (k <= 0) return {};
  return s.substr(0, static_cast<std::size_t>(k));
}

std::string head(std::string_view s, long k) { return std::string(headView(s, k)); }

std::string_view dropView(std::string_view s, long k) {
  if (k <= 0) return s;
  if (static_cast<std::size_t>(k) >= s.size()) return {};
  return s.substr(static_cast<std::size_t>(k));
}

std::string drop(std::string_view s, long k) { return std::string(dropView(s, k)); }

std::string unquote(std::string_view s, std::string_view q) {
  if (q.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (sameIgnoringCase(s.substr(i, q.size()), q)) {
      i += q.size();
      continue;
    }
    const std::size_t width = charWidth(s, i);
    out.append(s.substr(i, width));
    i += width;
  }
  return out;
}

}  // namespace bp::data
