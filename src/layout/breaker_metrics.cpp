#include "layout/breaker_metrics.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/text.h"

namespace bp::layout {

double breakerAdvance(std::string_view gbChar) {
  static const engine::Font breakerFont{"MS Sans Serif", 11};
  static const engine::Font cellFont{"新宋体", 11};
  static std::unordered_map<std::string, double> cache;
  const std::string key(gbChar);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const double advance = std::max(engine::textWidth(breakerFont, key), engine::textWidth(cellFont, key));
  cache.emplace(key, advance);
  return advance;
}

}  // namespace bp::layout
