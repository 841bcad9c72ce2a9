// Measuring and wrapping GB2312 text. Widths are sums of exact (unhinted,
// unkerned) character advances, cached per font and character: the layout
// measures every cell of every row.
#include "text/measure.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <tuple>

#include "text/char_map.h"
#include "text/chars.h"
#include "text/codec.h"
#include "text/fonts.h"

namespace bp::text {

namespace {

class FontMetrics {
 public:
  explicit FontMetrics(const Font& font)
      : metrics_(qfont(font)), raw_(QRawFont::fromFont(qfont(font))), em_(font.px), scale_(drawScale(font)) {
    ascii_.fill(-1);
    const double a = metrics_.ascent(), d = metrics_.descent();
    ascent_ = a + d > 0 ? em_ * a / (a + d) : em_;
  }

  double advance(std::string_view ch) {
    const auto first = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1 && first < 0x80) {
      double& cached = ascii_[first];
      if (cached < 0) cached = measure(ch);
      return cached;
    }
    std::uint32_t key = 0;
    for (const char c : ch) key = key << 8 | static_cast<unsigned char>(c);
    if (const double* found = other_.find(key)) return *found;
    return other_.add(key, measure(ch));
  }

  double ascent() const { return ascent_; }
  const QRawFont& raw() const { return raw_; }

 private:
  // The advance at the font's size: what the face gives at the size of its
  // QFont, scaled as drawing scales it.
  double measure(std::string_view ch) const { return scale_ * measureFace(ch); }

  double measureFace(std::string_view ch) const {
    // Control characters (line ends, tabs) take no room and are not drawn: a
    // label does not expand a tab to a tab stop, the text follows it directly.
    const auto first = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1 && (first < 0x20 || first == 0x7F)) return 0;
    const QString text = toUnicode(ch);
    // A character of the font's own face: its advance straight from the face,
    // the same value the text layout gives, without laying out a text.
    if (text.size() == 1 && text[0] != QChar::ReplacementCharacter && raw_.isValid() && raw_.supportsCharacter(text[0]))
      return raw_.advancesForGlyphIndexes(raw_.glyphIndexesForString(text)).value(0).x();
    return metrics_.horizontalAdvance(text);
  }

  QFontMetricsF metrics_;
  QRawFont raw_;
  double em_;
  double scale_;
  double ascent_;
  std::array<double, 128> ascii_;
  CharMap<double> other_;
};

FontMetrics& metricsOf(const Font& font) {
  static std::map<std::tuple<std::string, double, bool>, std::unique_ptr<FontMetrics>> cache;
  // Rows measure cell after cell in the same few fonts: remember the last one.
  static Font last;
  static FontMetrics* lastMetrics = nullptr;
  if (lastMetrics && font.px == last.px && font.bold == last.bold && font.family == last.family) return *lastMetrics;
  auto& slot = cache[{font.family, font.px, font.bold}];
  if (!slot) slot = std::make_unique<FontMetrics>(font);
  last = font;
  lastMetrics = slot.get();
  return *slot;
}

}  // namespace

double textWidth(const Font& font, std::string_view gb) {
  FontMetrics& metrics = metricsOf(font);
  double width = 0;
  for (std::size_t i = 0; i < gb.size();) {
    const std::size_t n = gbCharLength(gb, i);
    width += metrics.advance(gb.substr(i, n));
    i += n;
  }
  return width;
}

void warmUpText() {
  // The faces and sizes of the templates' texts and of the line breakers; a
  // font missing here is simply loaded when first measured.
  static const Font kFonts[] = {
      {"新宋体", 11, false}, {"新宋体", 12, false}, {"新宋体", 13, false},        {"新宋体", 15, false},
      {"宋体", 11, false},   {"宋体", 12, false},   {"宋体", 12, true},           {"宋体", 13, true},
      {"宋体", 16, true},    {"宋体", 24, true},    {"MS Sans Serif", 11, false},
  };
  // Digits and the characters of amounts and dates, in every font; one hanzi
  // loads the face's outlines.
  static const std::string_view kSample = "0123456789.-,:() \xD6\xD0";
  for (const Font& font : kFonts) textWidth(font, kSample);
}

double lineHeight(const Font& font) { return font.px; }

double ascent(const Font& font) { return metricsOf(font).ascent(); }

QRawFont rawFont(const Font& font) { return metricsOf(font).raw(); }

}  // namespace bp::text
