#include "layout/two_row_cell.h"

#include "engine/model.h"
#include "layout/line_breaker.h"

namespace bp::layout {

void twoRowCellPrint(LineBreaker& breaker, CellRole role, double designWidth, engine::Element& sender,
                     std::string& value) {
  breaker.clear();
  breaker.add(value);
  const int n = breaker.lineCount();

  bool shown = false;
  int lineIndex = 0;
  switch (role) {
    case CellRole::Single: shown = n == 1; lineIndex = 0; break;
    case CellRole::Upper: shown = n >= 2; lineIndex = 0; break;
    case CellRole::Lower: shown = n >= 2; lineIndex = 1; break;
  }
  sender.width = shown ? designWidth : 0;
  value = shown ? breaker.line(lineIndex) : std::string();
}

}  // namespace bp::layout
