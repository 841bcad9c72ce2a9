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
// pen as wide as that shift, so that every reader gets its text once.
void PageText::line(std::string& c, const engine::TextLine& line, engine::Rgb colour, MarkedContent& marks,
                    bool blank) {
  runs_.clear();
  text_.assign(line.text);
  if (blank) text_ += ' ';
  const std::string_view text = text_;
  const std::vector<std::pair<std::size_t, std::size_t>> blanks = tagging::blanksIn(text);
  auto inForm = blanks.begin();
  double x = line.x;
  for (std::size_t i = 0; i < text.size();) {
    while (inForm != blanks.end() && inForm->first + inForm->second <= i) ++inForm;
    const bool inBlank = inForm != blanks.end() && inForm->first <= i;
    const std::size_t n = text::gbCharLength(text, i);
    for (const PdfGlyph& g : faces_.glyphs(line.font, text.substr(i, n))) {
      if (runs_.empty() || runs_.back().face != g.face || runs_.back().blank != inBlank)
        runs_.push_back({g.face, x, {}, inBlank});
      runs_.back().glyphs.push_back(&g);
      x += g.advance;
    }
    i += n;
  }
  const double px = line.font.px > 0 ? line.font.px : 1;
  for (const Run& run : runs_) {
    if (run.blank)
      marks.decoration();
    else
      marks.draw();
    if (!run.face->file)
      outline(c, run, px, line.baseline);
    else if (line.font.bold && !run.face->file->boldFace())
      showBold(c, run, px, line.baseline, colour);
    else
      show(c, run, px, run.x, line.baseline);
  }
}

void PageText::showBold(std::string& c, const Run& run, double px, double baseline, engine::Rgb colour) {
  const double shift = 0.5 * std::max(1.0, std::round(run.face->file->lineThickness(px)));
  c += "q ";
  c += colourOperator(colour, true);
  syntax::appendNumbers(c, {shift});
  c += "w 1 j 2 Tr\n";
  show(c, run, px, run.x, baseline);
  c += "Q\n";
}

void PageText::show(std::string& c, const Run& run, double px, double x, double baseline) {
  c += "BT /" + run.face->resource + ' ';
  syntax::appendNumbers(c, {px});
  c += "Tf ";
  syntax::appendNumbers(c, {1, 0, 0, -1, x, baseline});
  c += "Tm [<";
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
  c += ">] TJ ET\n";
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
