// The two-row cell: three data texts bound to one column show a value as one
// centred line or as its first two display lines, decided in their print hooks.
#pragma once
#include <string>

namespace bp::engine {
class Element;
}

namespace bp::layout {

class LineBreaker;

enum class CellRole { Single, Upper, Lower };

// The body of each of the three hooks: fills the breaker with `value`, then sets
// the sender's width (designWidth or 0) and replaces `value` (line 0, line 1 or empty).
void twoRowCellPrint(LineBreaker& breaker, CellRole role, double designWidth,
                     engine::Element& sender, std::string& value);

}  // namespace bp::layout
