// Measuring GB2312 text in the templates' fonts, at 96 dpi.
#pragma once
#include <QRawFont>
#include <string_view>

#include "text/font.h"

namespace bp::text {

// Loads the fonts the templates use, with their metrics, and the GB2312
// converter, ahead of the first document (the program does this while its
// start-up timer runs). Needs installFonts().
void warmUpText();

// Width in px at 96 dpi of a GB2312 text in the font, with exact (unrounded) advances.
double textWidth(const Font& font, std::string_view gb);
// Line height and ascent used for laying out lines (the line height is the em).
double lineHeight(const Font& font);
double ascent(const Font& font);
// The font's own face at the size of qfont(font), as measuring uses it (the
// one loaded for measuring: finding a face through fontconfig is slow).
QRawFont rawFont(const Font& font);

}  // namespace bp::text
