#include "pdf/page_text.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "pdf/colour.h"
#include "pdf/pdf_bytes.h"
#include "tagging/blanks.h"
#include "text/chars.h"

namespace bp::pdf {

// A face without a bold cut is made bold as Qt's painters make it: as wide as
// the run drawn twice, half a line thickness apart. Here it is drawn once,
// where the plain run is, filled and stroked (text render mode 2) with a round
// pen as wide as that shift, so that every reader gets its text once. Runs of
// embedded faces drawn alike follow one another in one text object: each
// one's advances end where the layout puts the next.
void PageText::line(std::string& c, const engine::TextLine& line, engine::Rgb colour, MarkedContent& marks,
                    bool blank) {
  runs_.clear();
  glyphs_.clear();
  text_.assign(line.text);
  if (blank) text_ += ' ';
  const std::string_view text = text_;
  const std::vector<std::pair<std::size_t, std::size_t>> blanks = tagging::blanksIn(text);
  auto inForm = blanks.begin();
  double x = line.x;
  const PdfFaces::Lookup lookUp = faces_.lookup(line.font);
  for (std::size_t i = 0; i < text.size();) {
    while (inForm != blanks.end() && inForm->first + inForm->second <= i) ++inForm;
    const bool inBlank = inForm != blanks.end() && inForm->first <= i;
    const std::size_t n = text::gbCharLength(text, i);
    for (const PdfGlyph& g : lookUp(text.substr(i, n))) {
      if (runs_.empty() || runs_.back().face != g.face || runs_.back().fixed != g.fixed ||
          runs_.back().blank != inBlank)
        runs_.push_back({g.face, g.fixed, x, glyphs_.size(), glyphs_.size(), inBlank});
      glyphs_.push_back(&g);
      runs_.back().end = glyphs_.size();
      x += g.advance;
    }
    i += n;
  }
  const double px = line.font.px > 0 ? line.font.px : 1;
  const auto made = [&line](const Run& run) { return line.font.bold && !run.face->file->boldFace(); };
  for (std::size_t i = 0; i < runs_.size();) {
    const Run& first = runs_[i];
    if (first.blank)
      marks.decoration();
    else
      marks.draw();
    if (!first.face->file) {
      outline(c, first, glyphsOf(first), px, line.baseline);
      ++i;
      continue;
    }
    const bool bold = made(first);
    std::size_t end = i + 1;
    while (end < runs_.size() && runs_[end].face->file && runs_[end].blank == first.blank && made(runs_[end]) == bold &&
           (!bold || runs_[end].face == first.face))
      ++end;
    if (bold) {
      c += "q ";
      c += colourOperator(colour, true);
      syntax::appendNumbers(c, {0.5 * std::max(1.0, std::round(first.face->file->lineThickness(px)))});
      c += "w 1 j 2 Tr\n";
    }
    begin(c, first, px, first.x, line.baseline);
    for (std::size_t k = i; k < end; ++k) {
      if (k > i) font(c, runs_[k], px);
      glyphs(c, glyphsOf(runs_[k]), px);
    }
    c += "ET\n";
    if (bold) c += "Q\n";
    i = end;
  }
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

void PageText::glyphs(std::string& c, std::span<const PdfGlyph* const> glyphs, double px) {
  c += "[<";
  for (const PdfGlyph* g : glyphs) {
    syntax::appendHex16(c, g->code);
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

void PageText::outline(std::string& c, const Run& run, std::span<const PdfGlyph* const> glyphs, double px,
                       double baseline) {
  const QRawFont& raw = run.face->raw;
  const double scale = raw.pixelSize() > 0 ? px / raw.pixelSize() : 1;
  double x = run.x;
  for (const PdfGlyph* g : glyphs) {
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
