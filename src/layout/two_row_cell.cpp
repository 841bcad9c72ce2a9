#include "layout/two_row_cell.h"

#include "engine/model.h"
#include "layout/fit_lines.h"
#include "layout/line_breaker.h"

namespace bp::layout {

void twoRowCellPrint(LineBreaker& breaker, CellRole role, double designWidth, engine::Element& sender,
                     std::string& value) {
  breaker.clear();
  breaker.add(value);
  const int n = breaker.lineCount();

  if (n > 2) {
    // Three or more display lines: the whole value on the cell's two lines,
    // both in the one size that breaks it into two.
    const bool shown = role != CellRole::Single;
    const FittedLines fitted = shown ? fitLines(breaker, sender.font.px, 2) : FittedLines{};
    const std::size_t index = role == CellRole::Lower ? 1 : 0;
    sender.width = shown ? designWidth : 0;
    sender.fitPx = shown ? fitted.px : 0;
    value = shown && index < fitted.lines.size() ? fitted.lines[index] : std::string();
    return;
  }

  bool shown = false;
  int lineIndex = 0;
  switch (role) {
    case CellRole::Single: shown = n == 1; lineIndex = 0; break;
    case CellRole::Upper: shown = n >= 2; lineIndex = 0; break;
    case CellRole::Lower: shown = n >= 2; lineIndex = 1; break;
  }
  sender.width = shown ? designWidth : 0;
  sender.fitPx = 0;
  value = shown ? breaker.line(lineIndex) : std::string();
}

}  // namespace bp::layout
