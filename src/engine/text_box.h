// Setting the text of a label, data text, page-number field or rich text into
// its box: wrapped to the box's width, aligned in it, and only the lines that
// fit its height are kept.
//
// A value from the data file (every data text, and labels and rich text marked
// holdsValue) is never cut. When it does not fit its box whole, the box grows
// to the inside of the table cell that holds it alone (cells.h) and the text
// takes the largest size, from its own down in half pixels to 7 px, at which
// all its lines fit there. Below 7 px it prints at 7 px what fits, its last
// printed line ending in "…". Its lines stay where its own box puts them when
// they fit that box, else they are aligned in the grown box and centred in its
// height. A text that fits is laid out exactly as any other.
//
// The lines of a text a print hook spread (print_hook.h) share the height of
// the box evenly, each centred in its share, when they fit it.
#pragma once
#include "engine/model.h"
#include "engine/page_store.h"

namespace bp::engine {

// `item` carries the element's box on the page (a spread's, when `spread`), the
// text as printed, its font and alignment; `band` is the element's band. Adds
// the lines; the box and the font change when a value is set smaller.
void setText(Item& item, const Element& element, const Band& band, bool spread);

}  // namespace bp::engine
