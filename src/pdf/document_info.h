// What a PDF says about itself: its title, its maker and when it was made,
// as the document information dictionary and as the XMP metadata that must
// say the same in the same values, with the standards the file meets.
#pragma once
#include <string>

#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"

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
// Its entries, for a dictionary with more.
void infoEntries(const PdfObjects& objects, const DocumentInfo& info, syntax::Writer& body);
// "D:20240131120000Z" as XMP writes it: "2024-01-31T12:00:00Z".
std::string xmpDate(const std::string& pdfDate);
// Text with XML's &, < and > escaped.
std::string xmlEscaped(const std::string& text);
// The program's name, as XMP's creator tool.
std::string creatorTool();
// The XMP packet with the same title, producer, creator tool and dates, of a
// PDF/UA-1 file, and of a PDF/A-2a file (part 2, conformance A) too when
// `archival`.
std::string xmpPacket(const DocumentInfo& info, bool archival);
// The metadata stream (uncompressed, so that any tool finds it, and encrypted
// when the file is), and the catalog's /Metadata entry.
void writeMetadata(PdfObjects& objects, const DocumentInfo& info, bool archival, syntax::Writer& catalog);

}  // namespace bp::pdf
