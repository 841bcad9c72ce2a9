// The two-row cell: three data texts bound to one column show a value as one
// centred line or as two stacked display lines, decided in their print hooks.
// A value of three or more display lines is shown whole on the two lines, set
// smaller (fit_lines.h).
#pragma once
#include <string>

namespace bp::engine {
class Element;
}

namespace bp::layout {

class LineBreaker;

enum class CellRole { Single, Upper, Lower };

// The body of each of the three hooks: fills the breaker with `value`, then sets
// the sender's width (designWidth or 0) and its size (fitPx: 0 for the font's
// own), and replaces `value` (the first line, the second line or empty).
void twoRowCellPrint(LineBreaker& breaker, CellRole role, double designWidth,
                     engine::Element& sender, std::string& value);

}  // namespace bp::layout
