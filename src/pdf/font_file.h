// A TrueType face as HarfBuzz reads it, for embedding in a PDF: the face's own
// font file, found through fontconfig and mapped into memory (of a large face,
// such as the Song face's 20 MB, only the parts a document uses are loaded),
// or, when no file of the family holds the face, the tables Qt reads of it.
// Gives the facts the PDF's font descriptor and widths need; font_subset.h
// cuts the subsets.
#pragma once
#include <QRawFont>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace bp::pdf {

class FontFile {
 public:
  // Throws std::runtime_error when the face has no TrueType outlines.
  explicit FontFile(const QRawFont& raw);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  hb_face_t* face() const { return face_.get(); }
  // The file the face was read from; empty when it came from Qt's tables.
  const std::string& path() const { return path_; }
  int glyphCount() const { return glyphCount_; }

  // In thousandths of the em: a glyph's advance, the face's ascent and
  // descent (below the baseline: negative), the box of the given glyphs
  // (xMin, yMin, xMax, yMax), the thickness of its stems.
  double advance(std::uint32_t glyph) const;
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  std::array<double, 4> box(const std::vector<std::uint32_t>& glyphs) const;
  double stemV() const { return underline_; }
  // Underline thickness in px at the given pixel size.
  double lineThickness(double px) const { return underline_ * px / 1000.0; }
  bool boldFace() const { return bold_; }
  // The face's PostScript name, printable ASCII only; empty when it has none.
  const std::string& postscriptName() const { return postscriptName_; }

 private:
  struct Release {
    void operator()(hb_face_t* face) const;
    void operator()(hb_font_t* font) const;
  };
  bool open(const std::string& file, unsigned index, const QByteArray& head);
  double scaled(double units) const { return units * 1000.0 / unitsPerEm_; }

  std::unique_ptr<hb_face_t, Release> face_;
  std::unique_ptr<hb_font_t, Release> font_;  // scaled to font units
  std::string path_;
  int glyphCount_ = 0;
  int unitsPerEm_ = 1000;
  double ascent_ = 0, descent_ = 0, underline_ = 0;
  bool bold_ = false;
  std::string postscriptName_;
};

}  // namespace bp::pdf
