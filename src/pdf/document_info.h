// What a PDF says about itself: its title, its maker and when it was made,
// as the document information dictionary and, for an archival file, as the
// XMP metadata that must say the same in the same values.
#pragma once
#include <string>

#include "pdf/pdf_objects.h"

namespace bp::pdf {

struct DocumentInfo {
  std::string titleUtf8;
  std::string date;  // a PDF date in UTC: "D:20240131120000Z"
};

// The program and its version: "BillPrintZENLOR 1.2.0".
std::string producer();
// The time now as a PDF date in UTC.
std::string pdfDateNow();
// The document information dictionary; its strings made by `objects` (encrypted when the file is).
std::string infoDictionary(const PdfObjects& objects, const DocumentInfo& info);
// The XMP packet of a PDF/A-2b file (part 2, conformance B) with the same
// title, producer, creator tool and dates.
std::string xmpPacket(const DocumentInfo& info);

}  // namespace bp::pdf
