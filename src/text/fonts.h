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

QFont qfont(const Font& font);

}  // namespace bp::text
