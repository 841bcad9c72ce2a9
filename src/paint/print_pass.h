// The print pass: a report laid out and painted onto a printer.
#pragma once
#include <functional>

#include "engine/model.h"
#include "engine/page_store.h"

class QPrinter;

namespace bp::paint {

// Lays the report out and paints it onto the printer (already set up by the
// caller), then raises after-print. `progress(done, total)` is called per page.
// Throws data::Failure when the painter cannot start on the printer.
engine::PageStore printPass(engine::Report& report, QPrinter& printer,
                            const std::function<void(int, int)>& progress = {});

}  // namespace bp::paint
