// An A4 PDF written page by page: each page goes to the file as soon as it is
// added; the fonts (subsets of the glyphs used), the page tree, the structure
// tree and the index follow at the end. Of a page only its object number and
// the structure of its content are kept, so a long document takes little
// memory. Geometry is page px at 96 dpi, as laid out. Every file is a tagged
// PDF (PDF/UA-1) whose structure follows the document's plan; an archival
// file (PDF/A-2a) carries its output intent too, an encrypted one has every
// string and stream encrypted, and a signed file gets its signature before it
// is put in place.
#pragma once
#include <memory>
#include <string>

#include "engine/page_store.h"
#include "pdf/pdf_options.h"

namespace bp::data {
class PlacedFile;
}

namespace bp::pdf {

class PdfFile {
 public:
  // Starts a temporary file beside `path`, written as `options` ask (the
  // signing and encryption are copied). Throws data::Failure
  // "Cannot write PDF file <path>: <the system's reason>", here and below.
  PdfFile(const std::string& path, const std::string& titleUtf8, const PdfOptions& options = {});
  // Without finish() the written bytes vanish and `path` is left as it was.
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  void addPage(const engine::Page& page);
  int pageCount() const;
  // Completes the file and puts it in place of `path`. Throws data::Failure.
  void finish();
  // finish() in its two steps: the rest of the file written (and, to be
  // signed, signed: a failure of the signer is thrown as it is), then the
  // file made durable and put in place of `path`.
  void writeRest();
  void putInPlace();
  // After writeRest, in place of putInPlace: the complete file, for placing
  // it with others (data::placeTogether); this object has no further use and
  // is best ended on the thread that made it. Throws data::Failure.
  std::unique_ptr<data::PlacedFile> takeFile();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace bp::pdf
