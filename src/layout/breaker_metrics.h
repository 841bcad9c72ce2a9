// How the line breakers measure text.
#pragma once
#include <string_view>

namespace bp::layout {

// Advance in px of one GB2312 character for the line breakers.
//
// The breakers' own font is "MS Sans Serif" 11 px; it has no Chinese, which
// comes from the Song face it falls back to, at the same 11 px. A display line
// of a table breaker is printed in a cell in "新宋体" 11 px, so each character
// counts at the larger of the two advances: an ASCII character at the larger of
// its "MS Sans Serif" advance and 5.5 px, a two-byte character at its Song
// advance (11 px for a hanzi). A display line measured this way also fits a cell
// at least as wide as the breaker's usable width, so the cell never has to wrap
// (and lose) part of it.
//
// Cached per character; needs the fonts installed (text::installFonts).
double breakerAdvance(std::string_view gbChar);

}  // namespace bp::layout
