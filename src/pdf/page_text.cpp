#include "pdf/page_text.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "pdf/pdf_bytes.h"
#include "text/chars.h"

namespace bp::pdf {

// A face without a bold cut is made bold by drawing the run again half a line
// thickness to the left: an artifact, and marked as no text besides, so that
// neither the structure nor a text extraction reads it twice.
void PageText::line(std::string& c, const engine::TextLine& line, MarkedContent& marks) {
  runs_.clear();
  double x = line.x;
  for (std::size_t i = 0; i < line.text.size();) {
    const std::size_t n = text::gbCharLength(line.text, i);
    for (const PdfGlyph& g : faces_.glyphs(line.font, std::string_view(line.text).substr(i, n))) {
      if (runs_.empty() || runs_.back().face != g.face || runs_.back().fixed != g.fixed)
        runs_.push_back({g.face, g.fixed, x, {}});
      runs_.back().glyphs.push_back(&g);
      x += g.advance;
    }
    i += n;
  }
  const double px = line.font.px > 0 ? line.font.px : 1;
  // Runs of embedded faces follow one another in one text object: each one's
  // advances end where the layout puts the next.
  const bool synthesisedBold = line.font.bold && std::any_of(runs_.begin(), runs_.end(), [](const Run& run) {
    return run.face->file && !run.face->file->boldFace();
  });
  const bool embedded = std::all_of(runs_.begin(), runs_.end(), [](const Run& run) { return run.face->file; });
  if (embedded && !synthesisedBold && !runs_.empty()) {
    marks.draw();
    begin(c, runs_.front(), px, runs_.front().x, line.baseline);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      if (i > 0) font(c, runs_[i], px);
      glyphs(c, runs_[i], px);
    }
    c += "ET\n";
    return;
  }
  for (const Run& run : runs_) {
    marks.draw();
    if (!run.face->file) {
      outline(c, run, px, line.baseline);
      continue;
    }
    show(c, run, px, run.x, line.baseline);
    if (line.font.bold && !run.face->file->boldFace()) {
      const double shift = 0.5 * std::max(1.0, std::round(run.face->file->lineThickness(px)));
      marks.decoration();
      c += "/Span << /ActualText <> >> BDC\n";
      show(c, run, px, run.x - shift, line.baseline);
      c += "EMC\n";
    }
  }
}

void PageText::show(std::string& c, const Run& run, double px, double x, double baseline) {
  begin(c, run, px, x, baseline);
  glyphs(c, run, px);
  c += "ET\n";
}

void PageText::begin(std::string& c, const Run& run, double px, double x, double baseline) {
  c += "BT ";
  font(c, run, px);
  syntax::appendNumbers(c, {1, 0, 0, -1, x, baseline});
  c += "Tm ";
}

void PageText::font(std::string& c, const Run& run, double px) {
  c += '/';
  c += run.fixed ? run.face->fixedResource : run.face->resource;
  c += ' ';
  syntax::appendNumbers(c, {px});
  c += "Tf ";
}

void PageText::glyphs(std::string& c, const Run& run, double px) {
  c += "[<";
  for (const PdfGlyph* g : run.glyphs) {
    syntax::appendHex16(c, g->glyph);
    // The face's own advance may differ from the layout's: correct it.
    const double adjust = g->own - g->advance * 1000.0 / px;
    if (std::abs(adjust) > 0.01) {
      c += "> ";
      syntax::appendNumber(c, adjust);
      c += " <";
    }
  }
  c += ">] TJ ";
}

void PageText::outline(std::string& c, const Run& run, double px, double baseline) {
  const QRawFont& raw = run.face->raw;
  const double scale = raw.pixelSize() > 0 ? px / raw.pixelSize() : 1;
  double x = run.x;
  for (const PdfGlyph* g : run.glyphs) {
    const QPainterPath path = raw.pathForGlyph(g->glyph);
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      const auto point = [&](const QPainterPath::Element& p) {
        syntax::appendNumbers(c, {x + p.x * scale, baseline + p.y * scale});
      };
      if (e.isMoveTo()) {
        point(e);
        c += "m\n";
      } else if (e.isLineTo()) {
        point(e);
        c += "l\n";
      } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
        point(e);
        point(path.elementAt(i + 1));
        point(path.elementAt(i + 2));
        c += "c\n";
        i += 2;
      }
    }
    c += "f\n";
    x += g->advance;
  }
}

}  // namespace bp::pdf
