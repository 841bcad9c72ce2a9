#include "engine/cells.h"

namespace bp::engine {

namespace {

constexpr double kSlack = 1e-6;

bool within(double value, double from, double to) { return value >= from - kSlack && value <= to + kSlack; }

Rect insideOf(const Element& box) { return {box.left + 1, box.top + 1, box.width - 2, box.height - 2}; }

// Whether the inside holds the element: all of its box, or for an auto-size
// label the edge its alignment keeps.
bool holds(const Rect& inside, const Element& e, double width) {
  const double right = inside.x + inside.w, bottom = inside.y + inside.h;
  if (!within(e.top, inside.y, bottom) || !within(e.top + e.height, inside.y, bottom)) return false;
  if (!e.autoSize) return within(e.left, inside.x, right) && within(e.left + width, inside.x, right);
  switch (e.align) {
    case Align::Left: return within(e.left, inside.x, right);
    case Align::Right: return within(e.left + width, inside.x, right);
    case Align::Center: return within(e.left + width / 2, inside.x, right);
  }
  return false;
}

bool standsIn(const Rect& inside, const Element& e) {
  return e.left >= inside.x && e.left < inside.x + inside.w && e.top >= inside.y && e.top < inside.y + inside.h;
}

}  // namespace

std::optional<Rect> cellInside(const Band& band, const Element& element, double width) {
  std::optional<Rect> cell;
  for (const auto& e : band.elements()) {
    if (e->kind() != ElementKind::Box || e->width <= 2 || e->height <= 2) continue;
    const Rect inside = insideOf(*e);
    if (holds(inside, element, width) && (!cell || inside.w * inside.h < cell->w * cell->h)) cell = inside;
  }
  if (!cell) return std::nullopt;
  for (const auto& e : band.elements())
    if (e.get() != &element && e->kind() != ElementKind::Box && standsIn(*cell, *e)) return std::nullopt;
  return cell;
}

}  // namespace bp::engine
