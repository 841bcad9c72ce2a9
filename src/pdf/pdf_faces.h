// The faces one PDF draws its text with, numbered as the document first meets
// them: faces with TrueType outlines are embedded as subsets, their glyphs
// addressed by the face's own numbers; a glyph of any other face is drawn as
// its outline. Which glyph draws a character comes from the process's glyph
// cache (glyph_cache.h). Where the document's kind has fixed fonts
// (fixed_fonts.h), a face's glyphs among them are drawn with its fixed font,
// the others with its own.
#pragma once
#include <QRawFont>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/glyph_cache.h"
#include "text/char_map.h"

namespace bp::pdf {

struct FixedFace;
class FixedFonts;

struct PdfFace {
  QRawFont raw;                    // at the size this document first met it
  const FontFile* file = nullptr;  // none: glyphs are drawn as outlines
  int object = 0;                  // the Type0 font object; 0 while the pages need none
  std::string resource;            // "F1"
  // The codes (CIDs) of the glyphs the pages use (those the subset keeps) and
  // their text, for extraction. A code is the face's glyph number, but in a
  // document with fixed fonts: there the face's own font numbers its glyphs
  // 1, 2, ... as the pages first draw them (glyphOfCode), so that its map
  // from codes to the subset's glyphs is as small as the subset.
  std::map<std::uint16_t, std::u16string> unicode;
  std::vector<std::uint32_t> glyphOfCode;  // by code, from 1; empty: each code is its glyph
  std::unordered_map<std::uint32_t, std::uint16_t> codeOfGlyph;
  // The face's fixed font, and its object once a page draws with it.
  const FixedFace* fixed = nullptr;
  int fixedObject = 0;
  std::string fixedResource;
};

struct PdfGlyph {
  PdfFace* face = nullptr;
  std::uint32_t glyph = 0;  // the face's own number
  std::uint16_t code = 0;   // what the text shows: its code in the font that draws it
  double advance = 0;       // px, as the layout measures it
  double own = 0;           // the face's advance in thousandths of the em (embedded faces)
  bool fixed = false;       // drawn with the face's fixed font
};

class PdfFaces {
 public:
  // `newObject` hands out PDF object numbers for the embedded faces; `fixed`
  // are the fonts of the document's kind, or none.
  explicit PdfFaces(std::function<int()> newObject, const FixedFonts* fixed = nullptr)
      : newObject_(std::move(newObject)), fixed_(fixed) {}

  // The glyphs of one character (a GB code, gbCharLength bytes) in the font;
  // control characters have none. They stay where they are while the faces
  // last: a page's runs of text point at them.
  std::span<const PdfGlyph> glyphs(const text::Font& font, std::string_view gbChar);

 private:
  struct FontGlyphs;

 public:
  // The glyphs of characters of one font looked up one after another (a
  // line's), the font found once for all of them.
  class Lookup {
   public:
    std::span<const PdfGlyph> operator()(std::string_view gbChar) const {
      return faces_.glyphs(glyphs_, font_, gbChar);
    }

   private:
    friend class PdfFaces;
    Lookup(PdfFaces& faces, FontGlyphs& glyphs, const text::Font& font) : faces_(faces), glyphs_(glyphs), font_(font) {}
    PdfFaces& faces_;
    FontGlyphs& glyphs_;
    const text::Font& font_;
  };
  Lookup lookup(const text::Font& font) { return Lookup(*this, of(font), font); }

  // In the order the document met them.
  const std::vector<std::unique_ptr<PdfFace>>& faces() const { return faces_; }

 private:
  struct FontGlyphs {
    text::CharMap<std::span<const PdfGlyph>> byChar;
  };
  FontGlyphs& of(const text::Font& font);
  std::span<const PdfGlyph> glyphs(FontGlyphs& f, const text::Font& font, std::string_view gbChar);
  // Room for `count` glyphs, in blocks of many: a document meets a few
  // hundred characters in each font.
  std::span<PdfGlyph> keep(std::size_t count);
  PdfFace* faceOf(const FontFace* source, const QRawFont& raw);

  int newFont(std::string& resource);
  std::uint16_t codeOf(PdfFace& face, std::uint32_t glyph, const std::u16string& text);

  std::function<int()> newObject_;
  const FixedFonts* fixed_;
  GlyphCache& cache_ = GlyphCache::instance();
  std::vector<std::unique_ptr<PdfFace>> faces_;
  std::unordered_map<const FontFace*, PdfFace*> faceBySource_;
  std::unordered_map<const FoundFont*, FontGlyphs> fonts_;
  std::vector<std::unique_ptr<PdfGlyph[]>> blocks_;
  std::size_t blockSize_ = 0, blockRoom_ = 0;  // the last block's glyphs, and those left
  const FoundFont* lastFound_ = nullptr;       // the font of the last call, and its glyphs
  FontGlyphs* last_ = nullptr;
};

}  // namespace bp::pdf
