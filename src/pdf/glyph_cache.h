// Which glyph of which font face draws a character: the face Qt would draw it
// with (the font's own face, else Qt's fallback for the character), so the PDF
// looks like every other device. Finding it asks Qt's font machinery, the
// codec and the measurer; the answer never changes while the process runs, so
// it is found once per font and character and kept for every later document
// (a batch worker makes thousands). The cache is emptied when the application
// object ends, before Qt's font database goes.
#pragma once
#include <QFont>
#include <QRawFont>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "pdf/font_file.h"
#include "text/font.h"

namespace bp::pdf {

// A face glyphs are drawn from; `file` is none when the face has no TrueType
// outlines (its glyphs are then drawn as outlines).
struct FontFace {
  std::unique_ptr<FontFile> file;
};

struct FoundGlyph {
  const FontFace* face = nullptr;
  QRawFont raw;             // the face at the font's size
  std::uint32_t glyph = 0;  // the face's own number
  double advance = 0;       // px, as the layout measures it
  double own = 0;           // the face's advance in thousandths of the em (embedded faces)
  std::u16string text;      // the character it draws, for text extraction
};

// The faces and glyphs of one font (family, size, weight).
struct FoundFont {
  QFont qfont;
  QRawFont primary;
  const FontFace* primaryFace = nullptr;
  std::unordered_map<std::uint32_t, std::vector<FoundGlyph>> byChar;  // the character's bytes, big-endian
};

// A character's bytes as one number (big-endian), the key characters are kept under.
inline std::uint32_t charKey(std::string_view gbChar) {
  std::uint32_t key = 0;
  for (const char c : gbChar) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

class GlyphCache {
 public:
  // The cache of this process.
  static GlyphCache& instance();

  const FoundFont& font(const text::Font& font);
  // The glyphs of one character (a GB code, gbCharLength bytes) in the font;
  // control characters have none.
  const std::vector<FoundGlyph>& glyphs(const text::Font& font, std::string_view gbChar);

  void clear();

 private:
  FoundFont& of(const text::Font& font);
  const FontFace* faceOf(const QRawFont& raw);
  std::vector<FoundGlyph> resolve(FoundFont& f, const text::Font& font, std::string_view gbChar);

  std::map<std::string, std::unique_ptr<FontFace>> faces_;
  std::map<std::tuple<std::string, double, bool>, std::unique_ptr<FoundFont>> fonts_;
  text::Font lastFont_;
  FoundFont* last_ = nullptr;
};

}  // namespace bp::pdf
