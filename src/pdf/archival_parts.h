// What makes a PDF an archival file (PDF/A-2a) beyond its tagged pages and
// its metadata: the output intent with the sRGB profile the pages' colours
// mean. Each file carries it once. A print file's output intent (PDF/X) is
// written the same way, with a printing condition's profile.
#pragma once
#include <string>

#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

// Writes the ICC profile, and the catalog's entry naming it ("/OutputIntents [...]").
void writeOutputIntent(PdfObjects& objects, syntax::Writer& catalog);

// An output intent of subtype `subtype` ("GTS_PDFX"), its condition
// `condition` (ASCII) and its profile, already written as object `profile`.
void writeOutputIntent(PdfObjects& objects, syntax::Writer& catalog, const char* subtype, const char* condition,
                       const char* registry, int profile);

// An ICC profile's stream object of `components` colour components, its bytes
// compressed; returns its number.
int writeIccProfile(PdfObjects& objects, const std::string& deflatedBytes, int components);

// The sRGB ICC profile embedded in archival files, and compressed.
const std::string& srgbProfile();
const std::string& deflatedSrgbProfile();

}  // namespace bp::pdf
