#include "tagging/blanks.h"

#include "text/chars.h"
#include "text/codec.h"

namespace bp::tagging {

std::vector<std::pair<std::size_t, std::size_t>> blanksIn(std::string_view gb) {
  std::vector<std::pair<std::size_t, std::size_t>> blanks;
  // A blank is two underscores or more: a text without two in a row has none
  // (most texts), and needs no walk through its characters.
  if (gb.find("__") == std::string_view::npos) return blanks;
  std::size_t run = 0;  // underscores just before `at`
  for (std::size_t at = 0; at <= gb.size();) {
    if (at < gb.size() && gb[at] == '_') {
      ++run, ++at;
      continue;
    }
    if (run >= 2) blanks.emplace_back(at - run, run);
    run = 0;
    if (at == gb.size()) break;
    at += text::gbCharLength(gb, at);
  }
  return blanks;
}

QString readAloud(std::string_view gb) {
  QString read;
  std::size_t from = 0;
  for (const auto& [at, length] : blanksIn(gb)) {
    read += text::toUnicode(gb.substr(from, at - from));
    read += QString::fromUtf16(kBlankText);
    from = at + length;
  }
  return read + text::toUnicode(gb.substr(from));
}

}  // namespace bp::tagging
