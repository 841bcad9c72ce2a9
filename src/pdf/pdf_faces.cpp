#include "pdf/pdf_faces.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <stdexcept>

#include "text/fonts.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::pdf {

using namespace engine;

namespace {

std::uint32_t keyOf(std::string_view ch) {
  std::uint32_t key = 0;
  for (const char c : ch) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

PdfFaces::FontGlyphs& PdfFaces::of(const Font& font) {
  if (last_ && font.px == lastFont_.px && font.bold == lastFont_.bold && font.family == lastFont_.family) return *last_;
  auto& slot = fonts_[{font.family, font.px, font.bold}];
  if (!slot) {
    slot = std::make_unique<FontGlyphs>();
    slot->qfont = text::qfont(font);
    slot->primary = text::rawFont(font);
    if (slot->primary.isValid()) slot->primaryFace = faceOf(slot->primary);
  }
  lastFont_ = font;
  last_ = slot.get();
  return *slot;
}

PdfFace* PdfFaces::faceOf(const QRawFont& raw) {
  const QByteArray head = raw.fontTable("head");
  const std::string key = raw.familyName().toStdString() + '|' + raw.styleName().toStdString() + '|' +
                          std::string(head.constData(), static_cast<std::size_t>(head.size()));
  if (const auto found = faceByKey_.find(key); found != faceByKey_.end()) return found->second;
  auto face = std::make_unique<PdfFace>();
  face->raw = raw;
  try {
    face->file = std::make_unique<FontFile>(raw);
    face->object = newObject_();
    face->resource = "F" + std::to_string(face->object);
  } catch (const std::runtime_error&) {
    face->file.reset();  // no TrueType outlines: glyphs are drawn as paths
  }
  faces_.push_back(std::move(face));
  faceByKey_.emplace(key, faces_.back().get());
  return faces_.back().get();
}

const std::vector<PdfGlyph>& PdfFaces::glyphs(const Font& font, std::string_view gbChar) {
  FontGlyphs& f = of(font);
  const std::uint32_t key = keyOf(gbChar);
  const auto found = f.byChar.find(key);
  if (found != f.byChar.end()) return found->second;
  return f.byChar.emplace(key, resolve(f, font, gbChar)).first->second;
}

std::vector<PdfGlyph> PdfFaces::resolve(FontGlyphs& f, const Font& font, std::string_view gbChar) {
  std::vector<PdfGlyph> out;
  const QString text = text::toUnicode(gbChar);
  const QList<uint> codes = text.toUcs4();
  int drawn = 0;
  for (const uint c : codes) drawn += isControl(c) ? 0 : 1;
  if (drawn == 0) return out;
  const double width = text::textWidth(font, gbChar);  // what the layout gives the character

  for (const uint c : codes) {
    if (isControl(c)) continue;
    const auto code = static_cast<char32_t>(c);
    const QString one = QString::fromUcs4(&code, 1);
    QRawFont raw;
    PdfFace* face = nullptr;
    std::uint32_t glyph = 0;
    if (f.primary.isValid() && f.primary.supportsCharacter(code)) {
      raw = f.primary;
      face = f.primaryFace;
      glyph = f.primary.glyphIndexesForString(one).value(0);
    } else {
      // The face Qt falls back to for this character.
      QTextLayout layout(one, f.qfont);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      const QList<QGlyphRun> runs = layout.glyphRuns();
      if (!runs.isEmpty() && !runs.first().glyphIndexes().isEmpty()) {
        raw = runs.first().rawFont();
        face = faceOf(raw);
        glyph = runs.first().glyphIndexes().first();
      } else if (f.primary.isValid()) {
        raw = f.primary;
        face = f.primaryFace;
      }
    }
    if (!face) continue;
    PdfGlyph g;
    g.face = face;
    g.glyph = glyph;
    g.advance = drawn == 1 ? width : raw.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
    if (face->file) {
      if (glyph >= static_cast<std::uint32_t>(face->file->glyphCount())) g.glyph = 0;
      g.own = face->file->advance(g.glyph);
      face->unicode.emplace(static_cast<std::uint16_t>(g.glyph), one.toStdU16String());
    }
    out.push_back(g);
  }
  return out;
}

}  // namespace bp::pdf
