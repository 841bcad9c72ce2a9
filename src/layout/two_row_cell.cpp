#include "layout/two_row_cell.h"

#include "engine/model.h"
#include "layout/fit_lines.h"
#include "layout/line_breaker.h"

namespace bp::layout {

namespace {

// A value of more display lines than the cell's two: whole on two lines in a
// smaller size, each text one of them; else on more lines, all printed by the
// upper text spread over the cell's inside.
engine::Printed printFitted(const LineBreaker& breaker, CellRole role, const TwoRowCellFrame& frame,
                            const engine::Element& sender) {
  const FittedLines fitted = fitLinesIn(breaker, sender.font.px, 2, frame.insideHeight);
  const bool spread = fitted.lines.size() > 2;
  const bool shown = spread ? role == CellRole::Upper : role != CellRole::Single;
  engine::Printed printed{{}, shown ? frame.width : 0, shown ? fitted.px : 0, std::nullopt};
  if (spread && shown) {
    printed.spread = engine::Spread{frame.insideTop, frame.insideHeight};
    printed.text = engine::joinLines(fitted.lines);
    return printed;
  }
  const std::size_t index = role == CellRole::Lower ? 1 : 0;
  if (shown && index < fitted.lines.size()) printed.text = fitted.lines[index];
  return printed;
}

}  // namespace

engine::Printed twoRowCellPrint(LineBreaker& breaker, CellRole role, const TwoRowCellFrame& frame,
                                const engine::Element& sender, const std::string& value) {
  breaker.clear();
  breaker.add(value);
  const int n = breaker.lineCount();
  if (n > 2) return printFitted(breaker, role, frame, sender);

  bool shown = false;
  int lineIndex = 0;
  switch (role) {
    case CellRole::Single:
      shown = n == 1;
      lineIndex = 0;
      break;
    case CellRole::Upper:
      shown = n >= 2;
      lineIndex = 0;
      break;
    case CellRole::Lower:
      shown = n >= 2;
      lineIndex = 1;
      break;
  }
  return {shown ? breaker.line(lineIndex) : std::string(), shown ? frame.width : 0, 0, std::nullopt};
}

}  // namespace bp::layout
