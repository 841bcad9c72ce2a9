#include "layout/breaker_metrics.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "text/measure.h"

namespace bp::layout {

namespace {

const text::Font kBreakerFont{"MS Sans Serif", 11};
// The Song face at 11 px: the breakers' fallback for Chinese and the cells' font.
const text::Font kSongFont{"新宋体", 11};

double measure(const std::string& ch) {
  const double song = text::textWidth(kSongFont, ch);
  // Only single-byte characters are taken from the bitmap face itself. (Asking it
  // for a Chinese character would measure the fallback at the bitmap's 13-px
  // cell instead of at 11 px.)
  if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80)
    return std::max(text::textWidth(kBreakerFont, ch), song);
  return song;
}

}  // namespace

double breakerAdvance(std::string_view gbChar) {
  // Looked up for every character the breakers see: keyed by the character's
  // bytes (at most four), without building a string.
  static std::unordered_map<std::uint64_t, double> cache;
  if (gbChar.empty() || gbChar.size() > 4) return measure(std::string(gbChar));
  std::uint64_t key = gbChar.size();
  for (const char c : gbChar) key = key << 8 | static_cast<unsigned char>(c);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const double advance = measure(std::string(gbChar));
  cache.emplace(key, advance);
  return advance;
}

}  // namespace bp::layout
