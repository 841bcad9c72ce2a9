// The inserter's code on every sheet of a print file: an ECC 200 Data Matrix
// made by libdmtx, drawn as black squares at one fixed place: in the page
// footer's band of every document kind, left of everything its template
// draws there (the footers lie at the foot of the page, so the place is the
// same on every page), 40 px (10.6 mm) from the left edge and 1056 px
// (279.4 mm) from the top, 2 px (0.53 mm) a module: 18 by 18 modules, 36 px
// (9.5 mm) square, for the usual text, never beyond the 48 px (12.7 mm)
// square kept free for it.
#pragma once
#include <string>

namespace bp::print_files {

inline constexpr double kCodeLeftPx = 40;
inline constexpr double kCodeTopPx = 1056;
inline constexpr double kCodeModulePx = 2;
inline constexpr double kCodeRoomPx = 48;

struct SheetCode {
  int fileNumber = 0;  // the print file's running number
  int sequence = 0;    // the mailpiece's, in the file
  int sheet = 1;       // of the mailpiece: `sheet` of `sheets`
  int sheets = 1;
};

// The code's text: "F0001 P000123 S1/2".
std::string codeText(const SheetCode& code);

// The operators drawing `text`'s symbol on a page drawn in px from its top
// left corner, in black, leaving the fill colour black. Throws data::Failure
// when libdmtx cannot encode it or it would not fit its room.
std::string codeOperators(const std::string& text);

}  // namespace bp::print_files
