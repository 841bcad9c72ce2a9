// Lines of text in a page's content stream. Each character is drawn with the
// glyph of the face Qt draws it with (PdfFaces); runs of glyphs of one face
// (and of its fixed font or its own) share a text-showing operator, their
// advances set to the layout's. A face that is not embedded is drawn as the
// outlines of its glyphs.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/page_store.h"
#include "pdf/marked_content.h"
#include "pdf/pdf_faces.h"

namespace bp::pdf {

class PageText {
 public:
  explicit PageText(PdfFaces& faces) : faces_(faces) {}

  // Appends to `content` the operators drawing `line` from its left end on
  // its baseline, in the current fill colour (which is `colour`), marked as
  // `marks` has in use; the blanks of a form (tagging/blanks.h) as decoration.
  // `blank`: it ends with a blank the line breaker left out, drawn after it.
  void line(std::string& content, const engine::TextLine& line, engine::Rgb colour, MarkedContent& marks,
            bool blank = false);

 private:
  struct Run {
    PdfFace* face;
    bool fixed;  // drawn with the face's fixed font
    double x;
    std::size_t first, end;  // its glyphs in glyphs_
    bool blank = false;      // a blank of a form: decoration
  };
  std::span<const PdfGlyph* const> glyphsOf(const Run& run) const {
    return std::span<const PdfGlyph* const>(glyphs_).subspan(run.first, run.end - run.first);
  }
  static void begin(std::string& c, const Run& run, double px, double x, double baseline);
  static void font(std::string& c, const Run& run, double px);
  static void glyphs(std::string& c, std::span<const PdfGlyph* const> glyphs, double px);
  static void outline(std::string& c, const Run& run, std::span<const PdfGlyph* const> glyphs, double px,
                      double baseline);

  PdfFaces& faces_;
  std::vector<Run> runs_;                // of the line being drawn
  std::vector<const PdfGlyph*> glyphs_;  // theirs, one run after another
  std::string text_;                     // its text
};

}  // namespace bp::pdf
