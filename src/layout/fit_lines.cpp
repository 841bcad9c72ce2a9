#include "layout/fit_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "layout/line_breaker.h"
#include "text/wrap.h"

namespace bp::layout {

namespace {

constexpr double kSmallestPx = 7;
constexpr double kStepPx = 0.5;
constexpr double kSlack = 1e-6;

// The largest size from `from` down to 7 px at which the breaker puts the value
// on no more than `count` lines; `px` is the breaker's size for the lines.
std::optional<FittedLines> largestFitting(const LineBreaker& breaker, double px, double from, std::size_t count) {
  for (double size = from; size >= kSmallestPx - kSlack; size -= kStepPx) {
    std::vector<std::string> lines = breaker.linesAt(size / px);
    if (lines.size() <= count) return FittedLines{size, std::move(lines)};
  }
  return std::nullopt;
}

// The first `count` lines at 7 px, the last ending in "…".
FittedLines cut(const LineBreaker& breaker, double px, std::size_t count) {
  const double size = std::min(px, kSmallestPx);
  const double factor = size / px;
  std::vector<std::string> lines = breaker.linesAt(factor);
  lines.resize(count);
  lines.back() = text::withEllipsis(lines.back(), breaker.usableWidth(),
                                    [&](std::string_view s) { return breaker.widthAt(s, factor); });
  return {size, std::move(lines)};
}

std::size_t atLeastOne(int count) { return static_cast<std::size_t>(std::max(count, 1)); }

}  // namespace

FittedLines fitLines(const LineBreaker& breaker, double px, int count) {
  if (auto fitted = largestFitting(breaker, px, px, atLeastOne(count))) return std::move(*fitted);
  return cut(breaker, px, atLeastOne(count));
}

FittedLines fitLinesIn(const LineBreaker& breaker, double px, int count, double height) {
  const std::size_t fewest = atLeastOne(count);
  if (auto fitted = largestFitting(breaker, px, px, fewest)) return std::move(*fitted);
  const auto most = std::max(fewest, static_cast<std::size_t>(std::floor(height / kSmallestPx + kSlack)));
  for (std::size_t lines = fewest + 1; lines <= most; ++lines) {
    // Lines of this size, one above the other, within the height.
    const double largest = std::floor(height / static_cast<double>(lines) / kStepPx + kSlack) * kStepPx;
    if (auto fitted = largestFitting(breaker, px, std::min(px, largest), lines)) return std::move(*fitted);
  }
  return cut(breaker, px, most);
}

}  // namespace bp::layout
