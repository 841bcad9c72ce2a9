// Word wrap of labels, data texts and rich-text paragraphs. Texts stay GB bytes;
// a line is always cut between characters, never inside a multi-byte code.
#include "text/wrap.h"

#include <vector>

#include "text/chars.h"
#include "text/measure.h"

namespace bp::text {

namespace {

enum class Kind { Space, Hyphen, Break, Wide, Other };

// Punctuation that does not start a line (closing) or end one (opening).
enum class Stick { None, Closing, Opening };

struct Unit {
  std::size_t pos, len;
  Kind kind;
  double width;
  Stick stick;
};

Stick stickOf(std::string_view ch) {
  static constexpr std::string_view kClosing[] = {
      ",",        ".",        ";",        ":",        "!",        "?",        ")",        "]",
      "}",        "\xA3\xAC", "\xA1\xA3", "\xA1\xA2", "\xA3\xBB", "\xA3\xBA", "\xA3\xBF", "\xA3\xA1",  // ，。、；：？！
      "\xA3\xA9", "\xA1\xB1", "\xA1\xAF", "\xA1\xB7", "\xA1\xB9", "\xA1\xBB", "\xA3\xAE",  // ）”’》」』．
  };
  static constexpr std::string_view kOpening[] = {
      "(", "[", "{", "\xA3\xA8", "\xA1\xB0", "\xA1\xAE", "\xA1\xB6", "\xA1\xB8", "\xA1\xBA",  // （“‘《「『
  };
  for (const std::string_view c : kClosing)
    if (ch == c) return Stick::Closing;
  for (const std::string_view c : kOpening)
    if (ch == c) return Stick::Opening;
  return Stick::None;
}

constexpr double kSlack = 1e-6;  // advances are sums of fractions

std::vector<Unit> unitsOf(const Font& font, std::string_view gb) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < gb.size();) {
    std::size_t n = gbCharLength(gb, i);
    Kind kind = Kind::Other;
    if (gb[i] == '\r' || gb[i] == '\n') {
      kind = Kind::Break;
      if (gb[i] == '\r' && i + 1 < gb.size() && gb[i + 1] == '\n') n = 2;  // CR LF is one break
    } else if (gb[i] == ' ') {
      kind = Kind::Space;
    } else if (gb[i] == '-') {
      kind = Kind::Hyphen;
    } else if (n > 1) {
      kind = Kind::Wide;
    }
    const double width = kind == Kind::Break ? 0.0 : textWidth(font, gb.substr(i, n));
    units.push_back({i, n, kind, width, stickOf(gb.substr(i, n))});
    i += n;
  }
  return units;
}

// Greedy line filling. `breakBetween(a, b)` tells whether a line may end after
// unit a when unit b follows; spaces at the end of a line never count against
// the width and are not part of the line (they would shift right-aligned text).
template <typename BreakRule>
std::vector<std::string> wrap(const Font& font, std::string_view gb, double width, BreakRule breakBetween) {
  // Most texts fit their box: without a line break and no wider than the box,
  // a text is one line, itself without the spaces at its end (no word can
  // overflow a line when all of them together do not).
  if (!gb.empty() && gb.find_first_of("\r\n") == std::string_view::npos && textWidth(font, gb) <= width + kSlack) {
    const std::size_t ink = gb.find_last_not_of(' ');
    return {std::string(gb.substr(0, ink == std::string_view::npos ? 0 : ink + 1))};
  }
  const std::vector<Unit> units = unitsOf(font, gb);
  std::vector<std::string> lines;

  bool open = false;          // a line has been started
  std::size_t lineStart = 0;  // byte offset of the line
  std::size_t inkEnd = 0;     // byte offset after the last non-space unit
  double fullWidth = 0;       // width of the line, spaces at its end included

  const auto endLine = [&] {
    lines.emplace_back(gb.substr(lineStart, inkEnd - lineStart));
    open = false;
  };
  const auto place = [&](const Unit& u) {
    if (!open) {
      open = true;
      lineStart = inkEnd = u.pos;
      fullWidth = 0;
    }
    fullWidth += u.width;
    if (u.kind != Kind::Space) inkEnd = u.pos + u.len;
  };

  std::size_t i = 0;
  while (i < units.size()) {
    if (units[i].kind == Kind::Break) {
      if (open) {
        endLine();
      } else {
        lines.emplace_back();
      }
      ++i;
      continue;
    }
    // The next word: units up to a break opportunity, then its trailing spaces.
    std::size_t end = i + 1;
    while (end < units.size() && units[end].kind != Kind::Break && units[end - 1].kind != Kind::Space &&
           !breakBetween(units[end - 1], units[end]))
      ++end;
    std::size_t inkStop = end;
    while (end < units.size() && units[end].kind == Kind::Space) ++end;
    while (inkStop > i && units[inkStop - 1].kind == Kind::Space) --inkStop;
    double wordInk = 0;
    for (std::size_t k = i; k < inkStop; ++k) wordInk += units[k].width;

    if (open && fullWidth + wordInk > width + kSlack) endLine();
    if (wordInk > width + kSlack) {
      // Too wide for any line: cut it at the box width between characters.
      for (std::size_t k = i; k < inkStop; ++k) {
        if (open && inkEnd > lineStart && fullWidth + units[k].width > width + kSlack) endLine();
        place(units[k]);
      }
      for (std::size_t k = inkStop; k < end; ++k) place(units[k]);
    } else {
      for (std::size_t k = i; k < end; ++k) place(units[k]);
    }
    i = end;
  }
  if (open) endLine();
  return lines;
}

}  // namespace

std::vector<std::string> wrapText(const Font& font, std::string_view gb, double width) {
  return wrap(font, gb, width, [](const Unit& a, const Unit&) { return a.kind == Kind::Hyphen; });
}

// Chinese breaks between any two characters, except before closing and after
// opening punctuation (no line starts with "，" or ends with "（").
std::vector<std::string> wrapRichText(const Font& font, std::string_view gb, double width) {
  return wrap(font, gb, width, [](const Unit& a, const Unit& b) {
    if (b.stick == Stick::Closing || a.stick == Stick::Opening) return false;
    return a.kind == Kind::Wide || b.kind == Kind::Wide;
  });
}

std::string withEllipsis(std::string_view line, double width, const std::function<double(std::string_view)>& measure) {
  // Character starts, found from the front: GB codes cannot be walked backwards.
  std::vector<std::size_t> bounds;
  for (std::size_t i = 0; i < line.size(); i += gbCharLength(line, i)) bounds.push_back(i);
  bounds.push_back(line.size());
  for (std::size_t n = bounds.size(); n-- > 1;) {
    std::string_view kept = line.substr(0, bounds[n]);
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    std::string candidate = std::string(kept) + std::string(kEllipsis);
    if (measure(candidate) <= width + kSlack) return candidate;
  }
  return std::string(kEllipsis);
}

}  // namespace bp::text
