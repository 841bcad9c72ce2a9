// The layout of one pass: a report's bands and elements, over its bound record
// tables, into pages of positioned items. Calls the print hooks of data texts.
#pragma once
#include "engine/model.h"
#include "engine/page_store.h"

namespace bp::engine {

PageStore layoutReport(Report& report);

}  // namespace bp::engine
