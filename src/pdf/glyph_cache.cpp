#include "pdf/glyph_cache.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QTextLayout>
#include <stdexcept>

#include "text/codec.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::pdf {

namespace {

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

GlyphCache& GlyphCache::instance() {
  static GlyphCache* cache = [] {
    // Qt's raw fonts must go before the font database does.
    qAddPostRoutine([] { GlyphCache::instance().clear(); });
    return new GlyphCache;
  }();
  return *cache;
}

void GlyphCache::clear() {
  fonts_.clear();
  faces_.clear();
  last_ = nullptr;
}

const FoundFont& GlyphCache::font(const text::Font& font) { return of(font); }

FoundFont& GlyphCache::of(const text::Font& font) {
  if (last_ && font.px == lastFont_.px && font.bold == lastFont_.bold && font.family == lastFont_.family) return *last_;
  auto& slot = fonts_[{font.family, font.px, font.bold}];
  if (!slot) {
    slot = std::make_unique<FoundFont>();
    slot->qfont = text::qfont(font);
    slot->primary = text::rawFont(font);
    if (slot->primary.isValid()) slot->primaryFace = faceOf(slot->primary);
  }
  lastFont_ = font;
  last_ = slot.get();
  return *slot;
}

const FontFace* GlyphCache::faceOf(const QRawFont& raw) {
  const QByteArray head = raw.fontTable("head");
  const std::string key = raw.familyName().toStdString() + '|' + raw.styleName().toStdString() + '|' +
                          std::string(head.constData(), static_cast<std::size_t>(head.size()));
  auto& face = faces_[key];
  if (!face) {
    face = std::make_unique<FontFace>();
    try {
      face->file = std::make_unique<FontFile>(raw);
    } catch (const std::runtime_error&) {
      face->file.reset();  // no TrueType outlines: glyphs are drawn as paths
    }
  }
  return face.get();
}

const std::vector<FoundGlyph>& GlyphCache::glyphs(const text::Font& font, std::string_view gbChar) {
  FoundFont& f = of(font);
  const std::uint32_t key = charKey(gbChar);
  const auto found = f.byChar.find(key);
  if (found != f.byChar.end()) return found->second;
  return f.byChar.emplace(key, resolve(f, font, gbChar)).first->second;
}

std::vector<FoundGlyph> GlyphCache::resolve(FoundFont& f, const text::Font& font, std::string_view gbChar) {
  std::vector<FoundGlyph> out;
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
    FoundGlyph g;
    if (f.primary.isValid() && f.primary.supportsCharacter(code)) {
      g.raw = f.primary;
      g.face = f.primaryFace;
      g.glyph = f.primary.glyphIndexesForString(one).value(0);
    } else {
      // The face Qt falls back to for this character.
      QTextLayout layout(one, f.qfont);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      const QList<QGlyphRun> runs = layout.glyphRuns();
      if (!runs.isEmpty() && !runs.first().glyphIndexes().isEmpty()) {
        g.raw = runs.first().rawFont();
        g.face = faceOf(g.raw);
        g.glyph = runs.first().glyphIndexes().first();
      } else if (f.primary.isValid()) {
        g.raw = f.primary;
        g.face = f.primaryFace;
      }
    }
    if (!g.face) continue;
    g.advance = drawn == 1 ? width : g.raw.advancesForGlyphIndexes(QList<quint32>{g.glyph}).value(0).x();
    if (const FontFile* file = g.face->file.get()) {
      if (g.glyph >= static_cast<std::uint32_t>(file->glyphCount())) g.glyph = 0;
      g.own = file->advance(g.glyph);
    }
    g.text = one.toStdU16String();
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace bp::pdf
