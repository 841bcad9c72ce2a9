// The mapping of the templates' faces onto installed fonts. Everything that
// measures or draws text uses these faces, so measuring and drawing agree on
// every device.
#pragma once
#include <QFont>

#include "text/font.h"

namespace bp::text {

// Maps "宋体"/"新宋体" onto AR PL UMing CN, "Times New Roman" onto Liberation Serif
// (Chinese from UMing) and "MS Sans Serif" onto Wine's bitmap face (Chinese from
// UMing). Needs a QGuiApplication; call once before any QFont is made. Throws
// data::Failure when a font is missing or the mapping did not take effect.
void installFonts();

// The QFont that measures and draws the font. Qt takes whole pixel sizes only,
// so a font of a half-pixel size is made at twice its size and drawn at half
// scale (drawScale): with unhinted outlines that gives exactly its glyphs.
QFont qfont(const Font& font);
// The scale to draw qfont(font) at: 1, or 0.5 for a half-pixel size.
double drawScale(const Font& font);

}  // namespace bp::text
