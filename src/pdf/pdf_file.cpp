#include "pdf/pdf_file.h"

#include <QDateTime>
#include <QPainterPath>
#include <QSaveFile>
#include <cmath>
#include <vector>

#include "data/failure.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_pictures.h"
#include "text/measure.h"
#include "text/chars.h"

namespace bp::pdf {

using namespace engine;
using syntax::reference;

namespace {

// A4 in points; the page is drawn in px (96 dpi) from the top-left corner.
constexpr const char* kMediaBox = "[0 0 595.2756 841.8898]";
constexpr const char* kPageMatrix = "0.75 0 0 -0.75 0 841.8898 cm\n";
constexpr int kContentLevel = 1;  // pages are rewritten per job; speed over size

// Neutral colours as grey levels, the others as RGB.
std::string colour(Rgb rgb) {
  const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  std::string out;
  if (r == g && g == b) {
    syntax::appendNumber(out, r / 255.0);
    return out + " g\n";
  }
  for (const unsigned c : {r, g, b}) {
    syntax::appendNumber(out, c / 255.0);
    out += ' ';
  }
  return out + "rg\n";
}
}  // namespace

struct PdfFile::Impl {
  Impl(const std::string& path, const std::string& title)
      : path(path),
        title(title),
        file(QString::fromStdString(path)),
        objects([this](std::string_view bytes) { write(bytes); }),
        faces([this] { return objects.add(); }),
        pictures(objects) {}

  [[noreturn]] void fail() const { throw data::Failure("Cannot write PDF file " + path); }

  void write(std::string_view bytes) {
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) fail();
  }

  void setFill(std::string& content, Rgb rgb) {
    if (fill == rgb) return;
    content += colour(rgb);
    fill = rgb;
  }

  static void rect(std::string& c, double x, double y, double w, double h) {
    syntax::appendNumber(c, x);
    c += ' ';
    syntax::appendNumber(c, y);
    c += ' ';
    syntax::appendNumber(c, w);
    c += ' ';
    syntax::appendNumber(c, h);
    c += " re\n";
  }

  void box(std::string& c, const Item& item) {
    if (item.w <= 0 || item.h <= 0) return;
    if (item.fill) {
      setFill(c, *item.fill);
      rect(c, item.x, item.y, item.w, item.h);
      c += "f\n";
    }
    // The border lies inside the box: columns x and x+w-1, rows y and y+h-1,
    // the ring between the box and the box one pixel smaller all round.
    setFill(c, kBlack);
    rect(c, item.x, item.y, item.w, item.h);
    if (item.w > 2 && item.h > 2) {
      rect(c, item.x + 1, item.y + 1, item.w - 2, item.h - 2);
      c += "f*\n";
    } else {
      c += "f\n";
    }
  }

  void line(std::string& c, const Item& item) {
    if (item.w <= 0 || item.h <= 0) return;
    setFill(c, kBlack);
    rect(c, item.x, item.y + std::floor(item.h / 2), item.w, 1);
    c += "f\n";
  }

  // Clipping to a box, undone by close(): the fill colour returns to what it was.
  void clip(std::string& c, const Item& item) {
    c += "q ";
    rect(c, item.x, item.y, item.w, item.h);
    c += "W n\n";
    savedFill = fill;
  }
  void close(std::string& c) {
    c += "Q\n";
    fill = savedFill;
  }

  void picture(std::string& c, const Item& item) {
    if (!item.picture || item.w <= 0 || item.h <= 0) return;
    const std::string& name = pictures.name(*item.picture);
    clip(c, item);
    syntax::appendNumber(c, item.picture->width());
    c += " 0 0 ";
    syntax::appendNumber(c, -item.picture->height());
    c += ' ';
    syntax::appendNumber(c, item.pictureX);
    c += ' ';
    syntax::appendNumber(c, item.pictureY + item.picture->height());
    c += " cm /" + name + " Do\n";
    close(c);
  }

  // One line of text from its left end on its baseline; runs of glyphs of one
  // face share a text-showing operator. A face without a bold cut is made bold
  // by drawing the run again half a line thickness to the left, marked as no
  // text so that it is not extracted twice.
  struct Run {
    PdfFace* face;
    double x;
    std::vector<const PdfGlyph*> glyphs;
  };

  void textLine(std::string& c, const TextLine& line) {
    runs.clear();
    double x = line.x;
    for (std::size_t i = 0; i < line.text.size();) {
      const std::size_t n = text::gbCharLength(line.text, i);
      for (const PdfGlyph& g : faces.glyphs(line.font, std::string_view(line.text).substr(i, n))) {
        if (runs.empty() || runs.back().face != g.face) runs.push_back({g.face, x, {}});
        runs.back().glyphs.push_back(&g);
        x += g.advance;
      }
      i += n;
    }
    const double px = line.font.px > 0 ? line.font.px : 1;
    for (const Run& run : runs) {
      if (!run.face->subset) {
        outline(c, run, px, line.baseline);
        continue;
      }
      showRun(c, run, px, run.x, line.baseline);
      if (line.font.bold && !run.face->subset->boldFace()) {
        const double shift = 0.5 * std::max(1.0, std::round(run.face->subset->lineThickness(px)));
        c += "/Span << /ActualText <> >> BDC\n";
        showRun(c, run, px, run.x - shift, line.baseline);
        c += "EMC\n";
      }
    }
  }

  void showRun(std::string& c, const Run& run, double px, double x, double baseline) {
    c += "BT /" + run.face->resource + ' ';
    syntax::appendNumber(c, px);
    c += " Tf 1 0 0 -1 ";
    syntax::appendNumber(c, x);
    c += ' ';
    syntax::appendNumber(c, baseline);
    c += " Tm [<";
    for (const PdfGlyph* g : run.glyphs) {
      syntax::appendHex16(c, g->glyph);
      // The face's own advance may differ from the layout's: correct it.
      const double own = run.face->subset->advance(static_cast<std::uint16_t>(g->glyph)) * px / 1000.0;
      const double adjust = (own - g->advance) * 1000.0 / px;
      if (std::abs(adjust) > 0.01) {
        c += "> ";
        syntax::appendNumber(c, adjust);
        c += " <";
      }
    }
    c += ">] TJ ET\n";
  }

  void outline(std::string& c, const Run& run, double px, double baseline) {
    const QRawFont& raw = run.face->raw;
    const double scale = raw.pixelSize() > 0 ? px / raw.pixelSize() : 1;
    double x = run.x;
    for (const PdfGlyph* g : run.glyphs) {
      const QPainterPath path = raw.pathForGlyph(g->glyph);
      for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const auto point = [&](const QPainterPath::Element& p) {
          syntax::appendNumber(c, x + p.x * scale);
          c += ' ';
          syntax::appendNumber(c, baseline + p.y * scale);
          c += ' ';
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

  // An opaque text fills its box, and its lines are clipped to the box.
  void text(std::string& c, const Item& item) {
    if (item.lines.empty()) {
      if (!item.fill) return;
      setFill(c, *item.fill);
      rect(c, item.x, item.y, item.w, item.h);
      c += "f\n";
      return;
    }
    c += "q ";
    savedFill = fill;
    if (item.fill) setFill(c, *item.fill);
    rect(c, item.x, item.y, item.w, item.h);
    c += item.fill ? "W f\n" : "W n\n";
    setFill(c, item.color);
    for (const TextLine& l : item.lines)
      if (!l.text.empty()) textLine(c, l);
    close(c);
  }

  void page(const Page& p) {
    content.clear();
    content += kPageMatrix;
    fill = kBlack;  // the initial fill colour of every page
    for (const Item& item : p.items) {
      switch (item.kind) {
        case ElementKind::Label:
        case ElementKind::DataText:
        case ElementKind::PageNumber:
        case ElementKind::RichText: text(content, item); break;
        case ElementKind::Box: box(content, item); break;
        case ElementKind::HorLine: line(content, item); break;
        case ElementKind::Picture: picture(content, item); break;
      }
    }
    const int contents = objects.add();
    objects.deflated(contents, "", content, kContentLevel);
    const int number = objects.add();
    objects.object(number, "<< /Type /Page /Parent " + reference(pageTree) + " /MediaBox " + kMediaBox +
                               " /Resources " + reference(resources) + " /Contents " + reference(contents) + " >>");
    pageObjects.push_back(number);
  }

  void finish() {
    writeFonts(objects, faces);
    objects.object(resources, "<< /ProcSet [/PDF /Text /ImageC] /Font <<" + fontResources(faces) + " >> /XObject <<" +
                                  pictures.resources() + " >> >>");
    objects.object(pageTree, pageTreeObject());
    objects.object(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) + " >>");
    objects.object(info, infoObject());
    objects.finish(catalog, info);
    if (!file.commit()) fail();
  }

  std::string pageTreeObject() const {
    std::string out = "<< /Type /Pages /Count " + std::to_string(pageObjects.size()) + " /Kids [";
    for (std::size_t i = 0; i < pageObjects.size(); ++i) {
      out += std::to_string(pageObjects[i]);
      out += (i % 16 == 15) ? " 0 R\n" : " 0 R ";
    }
    return out + "] >>";
  }

  std::string infoObject() const {
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    return "<< /Title " + syntax::textString(QString::fromStdString(title).toStdU16String()) +
           " /Creator (BillPrintZENLOR) /Producer (BillPrintZENLOR) /CreationDate (D:" + now.toStdString() + "Z) >>";
  }

  std::string path, title;
  QSaveFile file;
  PdfObjects objects;
  // Written last, numbered first: the objects every page refers to, and the trailer's.
  const int catalog = objects.add(), pageTree = objects.add(), resources = objects.add(), info = objects.add();
  PdfFaces faces;
  std::vector<int> pageObjects;  // all that is kept of a page once written
  PdfPictures pictures;
  std::string content;
  std::vector<Run> runs;
  Rgb fill = kBlack, savedFill = kBlack;
};

PdfFile::PdfFile(const std::string& path, const std::string& titleUtf8)
    : d_(std::make_unique<Impl>(path, titleUtf8)) {
  if (path.empty() || !d_->file.open(QIODevice::WriteOnly)) d_->fail();
}

PdfFile::~PdfFile() {
  if (d_->file.isOpen()) d_->file.cancelWriting();
}

void PdfFile::addPage(const Page& page) { d_->page(page); }

int PdfFile::pageCount() const { return static_cast<int>(d_->pageObjects.size()); }

void PdfFile::finish() { d_->finish(); }

}  // namespace bp::pdf
