// A message as one line on a terminal: nothing in it, a path's bytes say,
// moves the cursor, changes colours or the window title, or breaks the line.
#pragma once
#include <QString>
#include <string>

namespace bp::text {

// `text` as UTF-8 on one line: CR and LF as blanks, every other control
// character escaped as the batch report's JSON escapes it (\b, \t, \f, the
// rest \u00XX, "\u001b" for ESC), DEL and the C1 controls (U+0080 to U+009F,
// which some terminals obey as well) too.
std::string terminalLine(const QString& text);

}  // namespace bp::text
