// Word wrap of label, data and rich texts into the lines of their boxes.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/font.h"

namespace bp::text {

// Word wrap of a label or data text into lines that fit `width`: a line breaks
// after a space, a hyphen or a carriage return; a word wider than the box is
// broken at the box width. Returns every line (the caller keeps those that fit
// the height). Spaces at the end of a line are dropped; CR LF is one break; an
// empty text gives no lines, "a\r\n\r\nb" gives "a", "", "b".
std::vector<std::string> wrapText(const Font& font, std::string_view gb, double width);

// Wrap of one rich-text paragraph: Chinese text may break between any two
// characters, English text at spaces.
std::vector<std::string> wrapRichText(const Font& font, std::string_view gb, double width);

// "…" (GB2312 A1 AD): ends the last printed line of a value that is cut.
inline constexpr std::string_view kEllipsis = "\xA1\xAD";

// `line` ending in "…": characters are dropped from its end, and the spaces
// before the "…", until it fits `width` as `measure` measures it ("…" alone
// when nothing else fits).
std::string withEllipsis(std::string_view line, double width, const std::function<double(std::string_view)>& measure);

}  // namespace bp::text
