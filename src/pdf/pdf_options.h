// How a PDF is written beyond its pages: how its document reads (the plan of
// its tagged structure), as an archival file (PDF/A-2a), signed, encrypted. A
// plain PDF takes the defaults.
#pragma once
#include "pdf/pdf_encryption.h"
#include "pdf/pdf_signing.h"
#include "tagging/band_templates.h"

namespace bp::pdf {

class FixedFonts;

struct PdfOptions {
  bool archival = false;                   // PDF/A-2a: conformance declared, output intent, file identifier
  const Signing* signing = nullptr;        // signed before the file is put in place
  const Encryption* encryption = nullptr;  // every string and stream encrypted
  // The document's plan; nullptr: every text a paragraph of its own, pictures decoration.
  const tagging::CompiledPlan* structure = nullptr;
  // The fonts of the glyphs every document of its kind draws; nullptr: each
  // face one font of the glyphs this document draws.
  const FixedFonts* fixedFonts = nullptr;
  // The file's bytes kept in memory too (data::PlacedFile::keptBytes), for a
  // PDF that goes on to be mailed.
  bool keepBytes = false;
};

}  // namespace bp::pdf
