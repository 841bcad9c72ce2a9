// The glyphs every document of one kind draws (its template's captions,
// headings and notes), cut into a subset per face and compressed once, for
// all the documents of that kind a process makes: each PDF carries these
// fonts as the same bytes, and a small font per face of the glyphs only its
// own data draws. They are found on the pages of the kind's document made
// from no data.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/page_store.h"
#include "pdf/pdf_fonts.h"

namespace bp::pdf {

struct FixedFace {
  std::vector<bool> glyphs;  // by the face's own glyph number
  FontParts parts;

  bool holds(std::uint32_t glyph) const { return glyph < glyphs.size() && glyphs[glyph]; }
};

class FixedFonts {
 public:
  // The fonts of the glyphs `pages` draw. Throws data::Failure when a subset
  // cannot be cut.
  explicit FixedFonts(const engine::PageStore& pages);
  FixedFonts(const FixedFonts&) = delete;
  FixedFonts& operator=(const FixedFonts&) = delete;

  // The fixed font of `file`'s face, or none when the pages do not draw it.
  const FixedFace* face(const FontFile& file) const;

 private:
  std::unordered_map<const FontFile*, FixedFace> faces_;
};

}  // namespace bp::pdf
