// The mapping of the templates' faces onto the fonts installed with the program's
// packages, and the QFont every measurement and every drawing uses.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>

#include "data/failure.h"
#include "text/fonts.h"

namespace bp::text {

namespace {

const QString kSong = QStringLiteral("AR PL UMing CN");
const QString kSerif = QStringLiteral("Liberation Serif");
const char* const kSansFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

bool installed = false;

[[noreturn]] void fail(const std::string& text) { throw data::Failure(text); }

// The family Qt resolves a face name to, at a size the templates use.
QString resolvedFamily(const QString& face) {
  QFont font(face);
  font.setPixelSize(12);
  return QFontInfo(font).family();
}

void expectMapping(const QString& face, const QString& family, const char* package) {
  const QString got = resolvedFamily(face);
  if (got != family)
    fail("Font \"" + face.toStdString() + "\" maps to \"" + got.toStdString() + "\" instead of \"" +
         family.toStdString() + "\" (package " + package + ")");
}

}  // namespace

void installFonts() {
  if (installed) return;
  if (!QGuiApplication::instance()) fail("Fonts cannot be installed before the application object exists");

  const QStringList families = QFontDatabase::families();
  if (!families.contains(kSong)) fail("Font \"AR PL UMing CN\" is missing: install the package fonts-arphic-uming");
  if (!families.contains(kSerif)) fail("Font \"Liberation Serif\" is missing: install the package fonts-liberation2");

  // fontconfig hides bitmap faces by default, so the file is loaded directly.
  const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kSansFile));
  const QStringList loaded = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (loaded.isEmpty())
    fail(std::string("Font file ") + kSansFile + " cannot be loaded: install the package fonts-wine");
  const QString sans = loaded.first();

  QFont::insertSubstitutions(QStringLiteral("宋体"), {kSong});
  QFont::insertSubstitutions(QStringLiteral("新宋体"), {kSong});
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {kSerif, kSong});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans, kSong});

  expectMapping(QStringLiteral("宋体"), kSong, "fonts-arphic-uming");
  expectMapping(QStringLiteral("新宋体"), kSong, "fonts-arphic-uming");
  expectMapping(QStringLiteral("Times New Roman"), kSerif, "fonts-liberation2");
  expectMapping(QStringLiteral("MS Sans Serif"), sans, "fonts-wine");
  installed = true;
}

double drawScale(const Font& font) { return font.px == std::floor(font.px) ? 1.0 : 0.5; }

QFont qfont(const Font& font) {
  QFont result(QString::fromStdString(font.family));
  const double px = font.px / drawScale(font);
  result.setPixelSize(px >= 1 ? static_cast<int>(std::lround(px)) : 1);
  result.setBold(font.bold);
  // Unhinted outlines keep the design advances (5.5 px for a half-width glyph at
  // 11 px), so what is measured at 96 dpi is what any device draws.
  result.setHintingPreference(QFont::PreferNoHinting);
  // No kerning and no ligatures: a text is exactly as wide as its characters.
  result.setKerning(false);
  result.setStyleStrategy(QFont::PreferNoShaping);
  return result;
}

}  // namespace bp::text
