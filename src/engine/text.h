// Fonts and text: the mapping of template faces onto installed fonts, GB2312 to
// Unicode, measuring and wrapping. Everything that measures or draws text goes
// through here, so measuring and drawing agree on every device.
#pragma once
#include <QFont>
#include <QRawFont>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model.h"

namespace bp::engine {

// Maps "宋体"/"新宋体" onto AR PL UMing CN, "Times New Roman" onto Liberation Serif
// (Chinese from UMing) and "MS Sans Serif" onto Wine's bitmap face (Chinese from
// UMing). Needs a QGuiApplication; call once before any QFont is made. Throws
// data::Failure when a font is missing or the mapping did not take effect.
void installFonts();

// GB2312/GB18030 bytes to Unicode; an invalid sequence becomes U+FFFD.
QString toUnicode(std::string_view gb);
// Unicode or UTF-8 to GB18030 bytes (for the templates' literals).
std::string toGb(const QString& text);
std::string toGb(std::string_view utf8);

QFont qfont(const Font& font);

// Loads the fonts the templates use, with their metrics, and the GB2312
// converter, ahead of the first document (the program does this while its
// start-up timer runs). Needs installFonts().
void warmUpText();

// Width in px at 96 dpi of a GB2312 text in the font, with exact (unrounded) advances.
double textWidth(const Font& font, std::string_view gb);
// Line height and ascent used for laying out lines (the line height is the em).
double lineHeight(const Font& font);
double ascent(const Font& font);
// The font's own face at its size, as measuring uses it (the one loaded for
// measuring: finding a face through fontconfig is slow).
QRawFont rawFont(const Font& font);

// Word wrap of a label or data text into lines that fit `width`: a line breaks
// after a space, a hyphen or a carriage return; a word wider than the box is
// broken at the box width. Returns every line (the caller keeps those that fit
// the height). Spaces at the end of a line are dropped; CR LF is one break; an
// empty text gives no lines, "a\r\n\r\nb" gives "a", "", "b".
std::vector<std::string> wrapText(const Font& font, std::string_view gb, double width);

// Wrap of one rich-text paragraph: Chinese text may break between any two
// characters, English text at spaces.
std::vector<std::string> wrapRichText(const Font& font, std::string_view gb, double width);

}  // namespace bp::engine
