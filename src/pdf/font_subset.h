// A face cut down to the glyphs a document uses, for embedding in a PDF: cut
// by HarfBuzz's subsetter, which also keeps the glyphs that composite glyphs
// are made of. The PDF's text keeps addressing the glyphs by the face's own
// numbers (its CIDs); the subset numbers them anew from 0, and a map from the
// one to the other goes with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/font_file.h"

namespace bp::pdf {

struct FontSubset {
  std::string file;  // a TrueType file of the outlines, their metrics and hinting programs
  // For each of the face's glyph numbers up to the largest used, its number
  // in the file as two bytes (big-endian); 0 for the glyphs not used.
  std::string cidToGidMap;
};

// The subset of `glyphs` (ascending); .notdef keeps its outline. Throws
// data::Failure when HarfBuzz cannot cut it.
FontSubset fontSubset(const FontFile& font, const std::vector<std::uint32_t>& glyphs);

}  // namespace bp::pdf
