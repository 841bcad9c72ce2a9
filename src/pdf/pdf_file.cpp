#include "pdf/pdf_file.h"

#include <QDateTime>
#include <QPainterPath>
#include <QSaveFile>
#include <cmath>
#include <map>
#include <vector>

#include "data/failure.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "engine/picture.h"
#include "text/measure.h"
#include "text/chars.h"

namespace bp::pdf {

using namespace engine;

namespace {

// A4 in points; the page is drawn in px (96 dpi) from the top-left corner.
constexpr const char* kMediaBox = "[0 0 595.2756 841.8898]";
constexpr const char* kPageMatrix = "0.75 0 0 -0.75 0 841.8898 cm\n";
constexpr int kContentLevel = 1;  // pages are rewritten per job; speed over size
constexpr int kFontLevel = 1;  // the fonts too: a subset is written for every job
constexpr std::size_t kFlushBytes = 1 << 20;

// Catalog, page tree and the resources shared by all pages have fixed numbers.
constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4, kFirstFree = 5;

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
      : path(path), title(title), file(QString::fromStdString(path)), faces([this] { return newObject(); }) {}

  [[noreturn]] void fail() const { throw data::Failure("Cannot write PDF file " + path); }

  int newObject() {
    offsets.push_back(0);
    return static_cast<int>(offsets.size()) - 1;
  }

  void flush() {
    if (out.empty()) return;
    if (file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) fail();
    written += out.size();
    out.clear();
  }

  void beginObject(int number) {
    offsets[static_cast<std::size_t>(number)] = written + out.size();
    out += std::to_string(number);
    out += " 0 obj\n";
  }

  void endObject() {
    out += "endobj\n";
    if (out.size() >= kFlushBytes) flush();
  }

  void stream(int number, const std::string& dictionary, std::string_view data, int level) {
    const std::string packed = syntax::deflate(data, level);
    beginObject(number);
    out += "<< " + dictionary + "/Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n";
    out += packed;
    out += "\nendstream\n";
    endObject();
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
    const std::string& name = imageName(*item.picture);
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

  const std::string& imageName(const Picture& picture) {
    const auto found = images.find(&picture);
    if (found != images.end()) return found->second;
    const int number = writeImage(picture);
    imageObjects.push_back(number);
    return images.emplace(&picture, "Im" + std::to_string(number)).first->second;
  }

  // The picture's image object; returns its number.
  int writeImage(const Picture& picture) {
    const QImage& image = picture.image();
    const std::string size = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width()) + " /Height " +
                             std::to_string(image.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    const int number = newObject();
    if (!picture.jpeg().empty()) {
      // A colour JPEG goes in as it is.
      beginObject(number);
      out += "<< " + size + "/Filter /DCTDecode /Length " + std::to_string(picture.jpeg().size()) + " >>\nstream\n";
      out += picture.jpeg();
      out += "\nendstream\n";
      endObject();
      return number;
    }
    std::string rgb;
    rgb.reserve(static_cast<std::size_t>(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        rgb += static_cast<char>(qRed(line[x]));
        rgb += static_cast<char>(qGreen(line[x]));
        rgb += static_cast<char>(qBlue(line[x]));
      }
    }
    stream(number, size, rgb, kFontLevel);
    return number;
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
    const int contents = newObject();
    stream(contents, "", content, kContentLevel);
    const int number = newObject();
    beginObject(number);
    out += "<< /Type /Page /Parent 2 0 R /MediaBox ";
    out += kMediaBox;
    out += " /Resources 3 0 R /Contents " + std::to_string(contents) + " 0 R >>\n";
    endObject();
    pageObjects.push_back(number);
  }

  void writeFace(PdfFace& face) {
    FontSubset& subset = *face.subset;
    const std::string program = subset.build();
    // A subset's name carries a tag of six capitals of its own.
    std::string name;
    for (int n = face.object, i = 0; i < 6; ++i, n /= 26) name += static_cast<char>('A' + n % 26);
    name += '+' + (subset.postscriptName().empty() ? std::string("Font") : subset.postscriptName());

    const int cidFont = newObject(), descriptor = newObject(), fontFile = newObject(), toUnicode = newObject();
    beginObject(face.object);
    out += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
           std::to_string(cidFont) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>\n";
    endObject();

    beginObject(cidFont);
    out += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
           std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W [0 [";
    for (int g = 0; g < subset.glyphCount(); ++g) {
      syntax::appendNumber(out, subset.advance(static_cast<std::uint16_t>(g)));
      out += ' ';
    }
    out += "]] >>\n";
    endObject();

    beginObject(descriptor);
    out += "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
    for (int i = 0; i < 4; ++i) {
      syntax::appendNumber(out, subset.bbox(i));
      out += i < 3 ? " " : "";
    }
    out += "] /ItalicAngle 0 /Ascent ";
    syntax::appendNumber(out, subset.ascent());
    out += " /Descent ";
    syntax::appendNumber(out, subset.descent());
    out += " /CapHeight ";
    syntax::appendNumber(out, subset.ascent());
    out += " /StemV ";
    syntax::appendNumber(out, subset.stemV());
    out += " /FontFile2 " + std::to_string(fontFile) + " 0 R >>\n";
    endObject();

    stream(fontFile, "/Length1 " + std::to_string(program.size()) + ' ', program, kFontLevel);

    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = face.unicode.begin();
    while (it != face.unicode.end()) {
      std::string block;
      int count = 0;
      for (; it != face.unicode.end() && count < 100; ++it, ++count) {
        block += '<';
        syntax::appendHex16(block, it->first);
        block += "> <";
        for (const char16_t u : it->second) syntax::appendHex16(block, u);
        block += ">\n";
      }
      cmap += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    stream(toUnicode, "", cmap, kFontLevel);
  }

  void finish() {
    for (const auto& face : faces.faces())
      if (face->subset) writeFace(*face);

    beginObject(kResources);
    out += "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (const auto& face : faces.faces())
      if (face->subset) out += " /" + face->resource + ' ' + std::to_string(face->object) + " 0 R";
    out += " >> /XObject <<";
    for (const int number : imageObjects) out += " /Im" + std::to_string(number) + ' ' + std::to_string(number) + " 0 R";
    out += " >> >>\n";
    endObject();

    beginObject(kPages);
    out += "<< /Type /Pages /Count " + std::to_string(pageObjects.size()) + " /Kids [";
    for (std::size_t i = 0; i < pageObjects.size(); ++i) {
      out += std::to_string(pageObjects[i]);
      out += (i % 16 == 15) ? " 0 R\n" : " 0 R ";
    }
    out += "] >>\n";
    endObject();

    beginObject(kCatalog);
    out += "<< /Type /Catalog /Pages 2 0 R >>\n";
    endObject();

    beginObject(kInfo);
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    out += "<< /Title " + syntax::textString(QString::fromStdString(title).toStdU16String()) +
           " /Creator (BillPrintZENLOR) /Producer (BillPrintZENLOR) /CreationDate (D:" + now.toStdString() +
           "Z) >>\n";
    endObject();

    const std::size_t xref = written + out.size();
    out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t i = 1; i < offsets.size(); ++i) {
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets[i]));
      out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    flush();
    if (!file.commit()) fail();
  }

  std::string path, title;
  QSaveFile file;
  std::string out;
  std::size_t written = 0;
  std::vector<std::size_t> offsets;
  std::vector<int> pageObjects;
  PdfFaces faces;
  std::map<const Picture*, std::string> images;
  std::vector<int> imageObjects;  // in the order first met: one file always gives the same PDF
  std::string content;
  std::vector<Run> runs;
  Rgb fill = kBlack, savedFill = kBlack;
};

PdfFile::PdfFile(const std::string& path, const std::string& titleUtf8)
    : d_(std::make_unique<Impl>(path, titleUtf8)) {
  if (path.empty() || !d_->file.open(QIODevice::WriteOnly)) d_->fail();
  d_->offsets.assign(kFirstFree, 0);
  // Binary marker: the file holds 8-bit data.
  d_->out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

PdfFile::~PdfFile() {
  if (d_->file.isOpen()) d_->file.cancelWriting();
}

void PdfFile::addPage(const Page& page) { d_->page(page); }

int PdfFile::pageCount() const { return static_cast<int>(d_->pageObjects.size()); }

void PdfFile::finish() { d_->finish(); }

}  // namespace bp::pdf
