// The layout of one pass: a report's bands and elements, over its bound record
// tables, into pages of positioned items. Calls the print hooks of data texts.
#pragma once
#include <functional>

#include "engine/model.h"
#include "engine/page_store.h"

namespace bp::engine {

PageStore layoutReport(Report& report);

// The same layout page by page: each page is handed to `eachPage` as soon as it
// is complete and is not kept, so a long report needs the memory of one page.
void layoutReport(Report& report, const std::function<void(Page& page)>& eachPage);

// The number of pages alone: the page breaking, with every print hook called
// as the layout calls it (same elements, order and texts), no item laid out.
int countPages(Report& report);

}  // namespace bp::engine
