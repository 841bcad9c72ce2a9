// The pages of a kind's document made from a data file without data (its
// dates aside: a document cannot be made without them): what its template
// draws whatever the data, for the fixed fonts of the kind's PDFs and the
// fixed page content of print files.
#pragma once
#include <optional>
#include <string>

#include "engine/page_store.h"

namespace bp::layout {
struct Breakers;
}

namespace bp::job {

// The pages of the document of `kind` ("0", "1", "2"); none for another kind.
// Throws as the passes do.
std::optional<engine::PageStore> pagesWithoutData(const std::string& kind, layout::Breakers& breakers);

}  // namespace bp::job
