#include "layout/two_row_cell.h"

#include "engine/model.h"
#include "layout/fit_lines.h"
#include "layout/line_breaker.h"

namespace bp::layout {

namespace {

// A value of more display lines than the cell's two: whole on two lines in a
// smaller size, each text one of them; else on more lines, all printed by the
// upper text spread over the cell's inside.
void printFitted(const LineBreaker& breaker, CellRole role, const TwoRowCellFrame& frame, engine::Element& sender,
                 std::string& value) {
  const FittedLines fitted = fitLinesIn(breaker, sender.font.px, 2, frame.insideHeight);
  const bool spread = fitted.lines.size() > 2;
  const bool shown = spread ? role == CellRole::Upper : role != CellRole::Single;
  sender.width = shown ? frame.width : 0;
  sender.fitPx = shown ? fitted.px : 0;
  if (spread && shown) {
    sender.spread = engine::Element::Spread{frame.insideTop, frame.insideHeight};
    value = engine::joinLines(fitted.lines);
    return;
  }
  const std::size_t index = role == CellRole::Lower ? 1 : 0;
  value = shown && index < fitted.lines.size() ? fitted.lines[index] : std::string();
}

}  // namespace

void twoRowCellPrint(LineBreaker& breaker, CellRole role, const TwoRowCellFrame& frame, engine::Element& sender,
                     std::string& value) {
  breaker.clear();
  breaker.add(value);
  const int n = breaker.lineCount();
  sender.spread.reset();

  if (n > 2) {
    printFitted(breaker, role, frame, sender, value);
    return;
  }

  bool shown = false;
  int lineIndex = 0;
  switch (role) {
    case CellRole::Single: shown = n == 1; lineIndex = 0; break;
    case CellRole::Upper: shown = n >= 2; lineIndex = 0; break;
    case CellRole::Lower: shown = n >= 2; lineIndex = 1; break;
  }
  sender.width = shown ? frame.width : 0;
  sender.fitPx = 0;
  value = shown ? breaker.line(lineIndex) : std::string();
}

}  // namespace bp::layout
