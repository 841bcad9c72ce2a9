// What makes a PDF an archival file (PDF/A-2b) beyond its pages: the XMP
// metadata and the output intent with the sRGB profile the pages' colours
// mean. Each file carries them once.
#pragma once
#include <string>

#include "pdf/document_info.h"
#include "pdf/pdf_objects.h"

namespace bp::pdf {

// Writes the metadata stream and the ICC profile; returns the catalog's
// entries naming them (" /Metadata 9 0 R /OutputIntents [...]").
std::string writeArchivalParts(PdfObjects& objects, const DocumentInfo& info);

// The sRGB ICC profile embedded in archival files.
const std::string& srgbProfile();

}  // namespace bp::pdf
