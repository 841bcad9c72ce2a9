// What makes a PDF an archival file (PDF/A-2a) beyond its tagged pages and
// its metadata: the output intent with the sRGB profile the pages' colours
// mean. Each file carries it once.
#pragma once
#include <string>

#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

// Writes the ICC profile, and the catalog's entry naming it ("/OutputIntents [...]").
void writeOutputIntent(PdfObjects& objects, syntax::Writer& catalog);

// The sRGB ICC profile embedded in archival files.
const std::string& srgbProfile();

}  // namespace bp::pdf
