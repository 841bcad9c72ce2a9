// A TrueType font cut down to the glyphs a document uses, for embedding in a PDF.
// The glyphs are renumbered from 0 (.notdef) in the order they were first used;
// the PDF text then addresses them by their new numbers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bp::pdf {

class FontSubset {
 public:
  // `table(tag)` returns the bytes of a table of the face ("glyf", "head", ...),
  // empty when the face has none; they must stay valid while the subset lives.
  // Throws std::runtime_error when the face is no usable TrueType face (no
  // glyf outlines).
  explicit FontSubset(std::function<std::string_view(const char* tag)> table);

  // The new number of a glyph of the face, added on first use.
  std::uint16_t glyph(std::uint32_t original);
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }

  // Advance of new glyph `g` in thousandths of the em.
  double advance(std::uint16_t g) const;

  // Face facts for the PDF font descriptor, in thousandths of the em.
  double ascent() const { return scaled(ascender_); }
  double descent() const { return scaled(descender_); }
  double bbox(int i) const { return scaled(bbox_[i]); }  // xMin, yMin, xMax, yMax
  double stemV() const { return scaled(underlineThickness_); }
  // Underline thickness in px at the given pixel size.
  double lineThickness(double px) const { return underlineThickness_ * px / unitsPerEm_; }
  bool boldFace() const { return bold_; }
  const std::string& postscriptName() const { return postscriptName_; }

  // The subset as a TrueType file: the used glyphs (and the glyphs their
  // composites are made of) with their metrics and the hinting programs.
  std::string build();

 private:
  double scaled(double units) const { return units * 1000.0 / unitsPerEm_; }
  std::string_view glyphData(std::uint32_t original) const;

  std::function<std::string_view(const char*)> table_;
  std::string_view head_, hhea_, maxp_, loca_, glyf_, hmtx_, post_;
  int unitsPerEm_ = 1000;
  bool longLoca_ = false;
  int numGlyphs_ = 0;
  int numHMetrics_ = 0;
  int ascender_ = 0, descender_ = 0, underlineThickness_ = 0;
  int bbox_[4] = {0, 0, 0, 0};
  bool bold_ = false;
  std::string postscriptName_;

  std::vector<std::uint32_t> glyphs_;  // original number of each new glyph
  std::unordered_map<std::uint32_t, std::uint16_t> numbers_;
};

}  // namespace bp::pdf
