// How the line breakers measure text.
#pragma once
#include <string_view>

namespace bp::layout {

// Advance in px of one GB2312 character for the line breakers: the larger of
// its advance in the breakers' own font ("MS Sans Serif" 11 px, Chinese from
// the Song substitute) and in "新宋体" 11 px, the font the table cells print
// a display line in. A display line measured this way therefore also fits a
// cell at least as wide as the breaker's usable width, so the cell never has
// to wrap (and lose) part of it. Cached per character; needs the fonts installed.
double breakerAdvance(std::string_view gbChar);

}  // namespace bp::layout
