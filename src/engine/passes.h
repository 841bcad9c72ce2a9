// The three passes over a report. Each raises before-print first; a failure in
// it ends the pass before any page exists and travels on to the caller.
#pragma once
#include <functional>
#include <string>

#include "engine/model.h"
#include "engine/page_store.h"

class QPrinter;

namespace bp::engine {

// Pages into the page store only; the page count is pages.size().
PageStore preparePass(Report& report);

// Lays the report out and paints it onto the printer (already set up by the
// caller), then raises after-print. `progress(done, total)` is called per page.
// Throws data::Failure when the painter cannot start on the printer.
PageStore printPass(Report& report, QPrinter& printer,
                    const std::function<void(int, int)>& progress = {});

// Lays the report out and writes it as a PDF file; this output counts as
// printed (after-print is raised). Throws data::Failure on a write failure;
// no partial file is left behind.
PageStore pdfPass(Report& report, const std::string& path);

// The preparation pass laid out page by page without keeping the pages: their
// number only. Same events and print hooks as preparePass.
int preparePassCount(Report& report);

// The PDF pass writing each page as soon as it is laid out and keeping none;
// returns the page count. Same events, hooks and file as pdfPass.
int pdfPassStreamed(Report& report, const std::string& path);

// Pages for the preview window (no after-print).
PageStore previewPass(Report& report);

}  // namespace bp::engine
