// The passes over a report (the output passes to a printer or a PDF file build on
// generatePass). Each raises before-print first; a failure in
// it ends the pass before any page exists and travels on to the caller.
#pragma once
#include <functional>
#include <string>

#include "engine/model.h"
#include "engine/page_store.h"

namespace bp::engine {

// Before-print, then the layout: the pages of one pass, for the output passes
// that paint or write them.
PageStore generatePass(Report& report);

// Pages into the page store only; the page count is pages.size().
PageStore preparePass(Report& report);

// The preparation pass laid out page by page without keeping the pages: their
// number only. Same events and print hooks as preparePass.
int preparePassCount(Report& report);

// Pages for the preview window (no after-print).
PageStore previewPass(Report& report);

}  // namespace bp::engine
