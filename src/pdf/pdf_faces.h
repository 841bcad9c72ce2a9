// Which glyph of which font face draws a character in a PDF: the face Qt would
// draw it with (the font's own face, else Qt's fallback for the character), so
// the PDF looks like every other device. Faces with TrueType outlines are
// embedded as subsets, their glyphs addressed by the face's own numbers; a
// glyph of any other face is drawn as its outline.
#pragma once
#include <QRawFont>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "pdf/font_file.h"
#include "engine/model.h"

namespace bp::pdf {

struct PdfFace {
  QRawFont raw;                          // at the size it was first met
  std::unique_ptr<FontFile> file;        // none: glyphs are drawn as outlines
  int object = 0;                        // the Type0 font object
  std::string resource;                  // "F1"
  // The glyphs the pages use (those the subset keeps) and their text, for extraction.
  std::map<std::uint16_t, std::u16string> unicode;
};

struct PdfGlyph {
  PdfFace* face = nullptr;
  std::uint32_t glyph = 0;   // the face's own number
  double advance = 0;        // px, as the layout measures it
  double own = 0;            // the face's advance in thousandths of the em (embedded faces)
};

class PdfFaces {
 public:
  // `newObject` hands out PDF object numbers for the embedded faces.
  explicit PdfFaces(std::function<int()> newObject) : newObject_(std::move(newObject)) {}

  // The glyphs of one character (a GB code, gbCharLength bytes) in the font;
  // control characters have none.
  const std::vector<PdfGlyph>& glyphs(const text::Font& font, std::string_view gbChar);

  const std::vector<std::unique_ptr<PdfFace>>& faces() const { return faces_; }

 private:
  struct FontGlyphs {
    QFont qfont;
    QRawFont primary;
    PdfFace* primaryFace = nullptr;
    std::unordered_map<std::uint32_t, std::vector<PdfGlyph>> byChar;  // the character's bytes, big-endian
  };
  FontGlyphs& of(const text::Font& font);
  PdfFace* faceOf(const QRawFont& raw);
  std::vector<PdfGlyph> resolve(FontGlyphs& f, const text::Font& font, std::string_view gbChar);

  std::function<int()> newObject_;
  std::vector<std::unique_ptr<PdfFace>> faces_;
  std::map<std::string, PdfFace*> faceByKey_;
  std::map<std::tuple<std::string, double, bool>, std::unique_ptr<FontGlyphs>> fonts_;
  text::Font lastFont_;
  FontGlyphs* last_ = nullptr;
};

}  // namespace bp::pdf
