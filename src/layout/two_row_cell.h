// The two-row cell: three data texts bound to one column show a value as one
// centred line or as two stacked display lines, decided in their print hooks.
// A value of three or more display lines is shown whole on the two lines, set
// smaller; one that does not fit two lines even at 7 px takes three lines, or
// four, spread over the cell's inside (fit_lines.h).
#pragma once
#include <string>

#include "engine/print_hook.h"

namespace bp::layout {

class LineBreaker;

enum class CellRole { Single, Upper, Lower };

// Where the cell's texts stand: their common width as designed, and the
// inside of the cell's box (less its lines), top and height in the band.
struct TwoRowCellFrame {
  double width = 0;
  double insideTop = 0, insideHeight = 0;
};

// The body of each of the three hooks: fills the breaker with `value`, then
// returns what the sender prints: the first line, the second line, all lines or
// nothing; in the frame's width or 0; at a smaller size or the font's own (0);
// spread (the upper text only, for more than two lines) or not.
engine::Printed twoRowCellPrint(LineBreaker& breaker, CellRole role, const TwoRowCellFrame& frame,
                                const engine::Element& sender, const std::string& value);

}  // namespace bp::layout
