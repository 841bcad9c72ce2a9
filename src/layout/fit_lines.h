// A value that a line breaker breaks into more display lines than it has lines
// to print on (the two of a two-row cell; the three address lines and the two
// recipient lines of the mailing block) is printed whole on them, all in one
// size: the largest, from the lines' own size down in half pixels to 7 px, at
// which the breaker, its font made smaller in the same ratio, breaks it into no
// more display lines than that. Below 7 px it prints its first display lines at
// 7 px, the last of them ending in "…".
#pragma once
#include <string>
#include <vector>

namespace bp::layout {

class LineBreaker;

struct FittedLines {
  double px = 0;                   // the size the lines print in
  std::vector<std::string> lines;  // at most the count asked for
};

// `breaker` holds the value (clear, add); `px` is the printed lines' own size.
FittedLines fitLines(const LineBreaker& breaker, double px, int count);

// The same, where the lines may be more than `count` when there is room for
// them: the lines share `height` px evenly. A value that does not fit `count`
// lines at 7 px takes count + 1 lines, then count + 2, and so on up to as many
// as `height` holds at 7 px; each time in the largest size, from the lines' own
// size (and no more than `height` shared among them) down to 7 px, at which
// the breaker puts it on that many lines. Only on the most lines is it cut.
FittedLines fitLinesIn(const LineBreaker& breaker, double px, int count, double height);

}  // namespace bp::layout
