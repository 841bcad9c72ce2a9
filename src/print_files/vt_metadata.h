// What a print file says about itself: the XMP metadata of a PDF/VT-1 file
// that is also PDF/X-4 (the versions of both, its document and version ids,
// not trapped), and its output intent: the CMYK printing condition of
// Ghostscript's default CMYK profile (Debian's libgs-common), taken into the
// program when it is built.
#pragma once
#include <string>

#include "pdf/document_info.h"
#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"

namespace bp::print_files {

// `documentId`, `versionId`: "uuid:...".
std::string vtXmpPacket(const pdf::DocumentInfo& info, const std::string& documentId, const std::string& versionId);

// Writes the profile, and the catalog's /OutputIntents.
void writeCmykOutputIntent(pdf::PdfObjects& objects, pdf::syntax::Writer& catalog);

}  // namespace bp::print_files
