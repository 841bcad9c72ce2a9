// How a PDF is written beyond its pages: as an archival file (PDF/A-2b),
// signed, encrypted. A plain PDF takes the defaults.
#pragma once
#include "pdf/pdf_encryption.h"
#include "pdf/pdf_signing.h"

namespace bp::pdf {

struct PdfOptions {
  bool archival = false;                  // PDF/A-2b: metadata, output intent, file identifier
  const Signing* signing = nullptr;       // signed before the file is put in place
  const Encryption* encryption = nullptr; // every string and stream encrypted
};

}  // namespace bp::pdf
