#include "layout/fit_lines.h"

#include <algorithm>
#include <string_view>

#include "layout/line_breaker.h"
#include "text/wrap.h"

namespace bp::layout {

namespace {

constexpr double kSmallestPx = 7;
constexpr double kStepPx = 0.5;
constexpr double kSlack = 1e-6;

}  // namespace

FittedLines fitLines(const LineBreaker& breaker, double px, int count) {
  const auto most = static_cast<std::size_t>(std::max(count, 1));
  for (double size = px; size >= kSmallestPx - kSlack; size -= kStepPx) {
    std::vector<std::string> lines = breaker.linesAt(size / px);
    if (lines.size() <= most) return {size, std::move(lines)};
  }
  const double size = std::min(px, kSmallestPx);
  const double factor = size / px;
  std::vector<std::string> lines = breaker.linesAt(factor);
  lines.resize(most);
  lines.back() = text::withEllipsis(lines.back(), breaker.usableWidth(),
                                    [&](std::string_view s) { return breaker.widthAt(s, factor); });
  return {size, std::move(lines)};
}

}  // namespace bp::layout
