// The table cell an element stands in: tables are drawn as boxes, one box per
// cell, with the cell's text inside it.
#pragma once
#include <optional>

#include "engine/model.h"

namespace bp::engine {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

// The inside of the cell of `band` that holds `element` alone, `width` wide as
// it prints: the innermost box of the band whose inside (the box less its
// one-pixel border on each side) holds the element's box (an auto-size label:
// its anchored edge, since its width follows its text), provided no other
// element but boxes stands in that inside (its top-left corner lies there).
// Band coordinates. None when no box holds the element or it shares its cell
// (the three texts of a two-row cell).
std::optional<Rect> cellInside(const Band& band, const Element& element, double width);

}  // namespace bp::engine
