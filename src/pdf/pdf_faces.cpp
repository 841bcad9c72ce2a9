#include "pdf/pdf_faces.h"

#include <algorithm>

#include "pdf/fixed_fonts.h"

namespace bp::pdf {

// A font's own face is the document's from the font's first use on, whether
// or not a character of it is drawn, so that faces are numbered the same way
// for every document that uses the same fonts in the same order.
PdfFaces::FontGlyphs& PdfFaces::of(const text::Font& font) {
  const FoundFont& found = cache_.font(font);
  if (&found == lastFound_) return *last_;
  const auto [slot, added] = fonts_.try_emplace(&found);
  if (added && found.primaryFace) faceOf(found.primaryFace, found.primary);
  lastFound_ = &found;
  last_ = &slot->second;
  return slot->second;
}

PdfFace* PdfFaces::faceOf(const FontFace* source, const QRawFont& raw) {
  if (const auto found = faceBySource_.find(source); found != faceBySource_.end()) return found->second;
  auto face = std::make_unique<PdfFace>();
  face->raw = raw;
  face->file = source->file.get();
  // Without fixed fonts a face has its font from its first use on; with
  // them, each of its two from the first glyph it draws.
  if (face->file && fixed_) face->fixed = fixed_->face(*face->file);
  if (face->file && !fixed_) face->object = newFont(face->resource);
  faces_.push_back(std::move(face));
  faceBySource_.emplace(source, faces_.back().get());
  return faces_.back().get();
}

int PdfFaces::newFont(std::string& resource) {
  const int object = newObject_();
  resource = "F" + std::to_string(object);
  return object;
}

std::uint16_t PdfFaces::codeOf(PdfFace& face, std::uint32_t glyph, const std::u16string& text) {
  if (!fixed_) {
    face.unicode.emplace(static_cast<std::uint16_t>(glyph), text);
    return static_cast<std::uint16_t>(glyph);
  }
  if (face.glyphOfCode.empty()) face.glyphOfCode.push_back(0);  // code 0 is .notdef's
  const auto [at, added] = face.codeOfGlyph.try_emplace(glyph, static_cast<std::uint16_t>(face.glyphOfCode.size()));
  if (added) {
    face.glyphOfCode.push_back(glyph);
    face.unicode.emplace(at->second, text);
  }
  return at->second;
}

std::span<PdfGlyph> PdfFaces::keep(std::size_t count) {
  constexpr std::size_t kBlock = 256;
  if (count == 0) return {};
  if (count > blockRoom_) {
    blockSize_ = blockRoom_ = std::max(kBlock, count);
    blocks_.push_back(std::make_unique<PdfGlyph[]>(blockSize_));
  }
  PdfGlyph* at = blocks_.back().get() + (blockSize_ - blockRoom_);
  blockRoom_ -= count;
  return {at, count};
}

std::span<const PdfGlyph> PdfFaces::glyphs(const text::Font& font, std::string_view gbChar) {
  return glyphs(of(font), font, gbChar);
}

std::span<const PdfGlyph> PdfFaces::glyphs(FontGlyphs& f, const text::Font& font, std::string_view gbChar) {
  const std::uint32_t key = charKey(gbChar);
  if (const std::span<const PdfGlyph>* found = f.byChar.find(key)) return *found;
  const std::vector<FoundGlyph>& found = cache_.glyphs(font, gbChar);
  const std::span<PdfGlyph> out = keep(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const FoundGlyph& g = found[i];
    PdfFace* face = faceOf(g.face, g.raw);
    const bool fixed = face->fixed && face->fixed->holds(g.glyph);
    if (fixed && !face->fixedObject) face->fixedObject = newFont(face->fixedResource);
    std::uint16_t code = static_cast<std::uint16_t>(g.glyph);
    if (face->file && !fixed) {
      if (!face->object) face->object = newFont(face->resource);
      code = codeOf(*face, g.glyph, g.text);
    }
    out[i] = {face, g.glyph, code, g.advance, g.own, fixed};
  }
  return f.byChar.add(key, out);
}

}  // namespace bp::pdf
