#include "engine/text_box.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cells.h"
#include "text/chars.h"
#include "text/measure.h"
#include "text/wrap.h"

namespace bp::engine {

namespace {

constexpr double kFitSlack = 1e-6;
constexpr double kSmallestPx = 7;
constexpr double kStepPx = 0.5;

using Lines = std::vector<std::string>;

bool holdsValue(const Element& element) { return element.holdsValue || element.kind() == ElementKind::DataText; }

// The text's lines at a width: labels and data texts wrap at spaces and
// hyphens, rich text paragraph by paragraph.
Lines wrapped(const Item& item, const Element& element, const Font& font, double width) {
  if (element.kind() != ElementKind::RichText) return text::wrapText(font, item.text, width);
  Lines lines;
  for (const std::string& paragraph : element.paragraphs()) {
    Lines more = text::wrapRichText(font, paragraph, width);
    if (more.empty()) more.emplace_back();  // an empty paragraph still takes its line
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

double inkWidth(const Font& font, std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return text::textWidth(font, line);
}

double lineX(const Rect& box, Align align, const Font& font, const std::string& line) {
  switch (align) {
    case Align::Left: return box.x;
    case Align::Right: return box.x + box.w - inkWidth(font, line);
    case Align::Center: return box.x + (box.w - inkWidth(font, line)) / 2;
  }
  return box.x;
}

// How many lines, from the first, lie entirely within the height.
std::size_t fittingCount(const Lines& lines, const Font& font, double height) {
  const double lineHeight = text::lineHeight(font);
  std::size_t n = 0;
  while (n < lines.size() && static_cast<double>(n + 1) * lineHeight <= height + kFitSlack) ++n;
  return n;
}

// Whether the lines show the whole text in the box. Wrapping keeps every line
// within the width but a single character wider than the box.
bool fitsWhole(const Lines& lines, const Font& font, const Rect& box) {
  if (fittingCount(lines, font, box.h) < lines.size()) return false;
  for (const std::string& line : lines)
    if (!line.empty() && text::gbCharLength(line, 0) == line.size() && inkWidth(font, line) > box.w + kFitSlack)
      return false;
  return true;
}

void place(Item& item, const Font& font, const Lines& lines, std::size_t count, const Rect& across, double top) {
  const double height = text::lineHeight(font);
  for (std::size_t i = 0; i < count; ++i)
    item.lines.push_back({lineX(across, item.align, font, lines[i]),
                          top + static_cast<int>(i) * height + text::ascent(font), lines[i], font});
}

// Lines that share the box's height evenly, each centred in its share.
void spreadOut(Item& item, const Lines& lines, const Rect& box) {
  const double share = box.h / static_cast<double>(lines.size());
  const double lead = (share - text::lineHeight(item.font)) / 2 + text::ascent(item.font);
  for (std::size_t i = 0; i < lines.size(); ++i)
    item.lines.push_back({lineX(box, item.align, item.font, lines[i]), box.y + static_cast<double>(i) * share + lead,
                          lines[i], item.font});
}

Rect intersection(const Rect& a, const Rect& b) {
  const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const double right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {x, y, std::max(0.0, right - x), std::max(0.0, bottom - y)};
}

// The value set smaller, in `room`: the largest size at which it fits whole,
// else 7 px with "…" on its last printed line. `own` is the part of the
// element's box it would have had.
void setToFit(Item& item, const Element& element, const Rect& own, const Rect& room) {
  Font font = item.font;
  Lines lines;
  bool whole = false;
  for (double px = item.font.px; px >= kSmallestPx - kFitSlack && !whole; px -= kStepPx) {
    font.px = px;
    lines = wrapped(item, element, font, room.w);
    whole = fitsWhole(lines, font, room);
  }
  std::size_t count = lines.size();
  if (!whole) {
    font.px = std::min(item.font.px, kSmallestPx);
    lines = wrapped(item, element, font, room.w);
    count = fittingCount(lines, font, room.h);
    if (count > 0)
      lines[count - 1] = text::withEllipsis(lines[count - 1], room.w,
                                            [&font](std::string_view s) { return text::textWidth(font, s); });
  }

  double widest = 0;
  for (std::size_t i = 0; i < count; ++i) widest = std::max(widest, inkWidth(font, lines[i]));
  const double block = static_cast<double>(count) * text::lineHeight(font);
  const Rect& across = widest <= own.w + kFitSlack ? own : room;
  const double top = block <= own.h + kFitSlack ? own.y : room.y + (room.h - block) / 2;

  item.x = room.x, item.y = room.y, item.w = room.w, item.h = room.h;
  item.font = font;
  place(item, font, lines, count, across, top);
}

}  // namespace

void setText(Item& item, const Element& element, const Band& band, bool spread) {
  const Rect box{item.x, item.y, item.w, item.h};
  const Lines lines = wrapped(item, element, item.font, item.w);
  if (spread && !lines.empty() && fitsWhole(lines, item.font, box)) {
    spreadOut(item, lines, box);
    return;
  }
  if (holdsValue(element)) {
    // The cell, on the page: the element's box is where the band put it.
    const auto cellOnPage = [&]() -> std::optional<Rect> {
      std::optional<Rect> cell = cellInside(band, element, box.w);
      if (cell) cell->x += item.x - element.left, cell->y += item.y - element.top;
      return cell;
    };
    // An auto-size label always fits its box, but its text may run out of its cell.
    std::optional<Rect> cell = element.autoSize ? cellOnPage() : std::nullopt;
    const Rect own = cell ? intersection(box, *cell) : box;
    if (own.w < box.w - kFitSlack || !fitsWhole(lines, item.font, own)) {
      if (!element.autoSize) cell = cellOnPage();
      setToFit(item, element, own, cell.value_or(box));
      return;
    }
  }
  place(item, item.font, lines, fittingCount(lines, item.font, item.h), box, item.y);
}

}  // namespace bp::engine
