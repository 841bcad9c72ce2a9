// One print file for a print shop: the pages of many documents appended, one
// mailpiece (one document) after another, as a PDF/VT-1 file that is also
// PDF/X-4. Each mailpiece is a record of the file's document part hierarchy
// (its DPart, with the mailpiece's data), and what repeats from page to page
// is in the file once: one font per face for the glyphs of all its documents,
// each picture, and each kind's fixed page content (captions, headings, grid,
// notes) as Form XObjects the pages draw. A page is written as soon as its
// document is added; the fonts, forms, the part tree and the metadata follow
// at the end, so that memory grows only with the glyph sets and the object
// numbers. Each mailpiece's pages look exactly as that document's own PDF.
#pragma once
#include <memory>
#include <string>

#include "engine/page_store.h"

namespace bp::data {
class PlacedFile;
}

namespace bp::print_files {

// One mailpiece's record, as its DPart's /DPM and the manifest carry it. Texts are GB2312 bytes
// as the document prints them (converted to UTF-8 by the writer for the PDF strings).
struct Mailpiece {
  std::string dataFile;   // the data file's name as the run was given it
  std::string kind;       // "statement", "confirmation" or "certificate"
  std::string account;    // the fund account as the document prints it
  std::string postcode;   // empty for a document without a mailing block
  std::string recipient;  // the first recipient line of the mailing block, or empty
  int sequence = 0;       // 1, 2, ... within the print file
};

struct PrintFileOptions {
  int fileNumber = 0;         // the running number in the file's NAME, encoded in inserter codes
  bool inserterCode = false;  // a Data Matrix on every sheet
  std::string name;           // NAME, for the XMP ids and the title
};

// What one mailpiece took in the file, for the manifest.
struct PlacedPiece {
  int firstPage = 0;  // 1-based page of the print file
  int pages = 0;
  int sheets = 0;  // simplex: one page a sheet
};

class PrintFile {
 public:
  // Begins a temporary file beside `path` (nothing at `path` until placed). Throws data::Failure.
  PrintFile(const std::string& path, const PrintFileOptions& options);
  ~PrintFile();  // without place(), nothing is left behind
  PrintFile(const PrintFile&) = delete;
  PrintFile& operator=(const PrintFile&) = delete;

  // Appends one document's pages (already laid out in full, so a failing document adds nothing).
  // Throws data::Failure only on a write failure. Pages are written at once; only the glyph sets,
  // the object numbers and the DPart records are kept.
  PlacedPiece add(const engine::PageStore& pages, const Mailpiece& piece);
  int mailpieces() const;
  int pages() const;

  // Writes the rest (the fonts of all glyphs used, forms, DPart tree, metadata, xref), syncs it,
  // and returns the complete file not yet in place, with its SHA-256 (hex) computed on the way.
  // Throws data::Failure.
  struct Finished {
    std::unique_ptr<data::PlacedFile> file;
    std::string sha256;
  };
  Finished finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace bp::print_files
