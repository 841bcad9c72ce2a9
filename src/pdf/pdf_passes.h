// The PDF output passes: a report, or pages already laid out, written as an A4
// PDF file through the page-by-page writer, written as the options ask
// (archival, encrypted, signed before the file is put in place).
#pragma once
#include <memory>
#include <string>

#include "engine/model.h"
#include "engine/page_store.h"
#include "pdf/pdf_options.h"

namespace bp::pdf {

class PdfFile;

// Writes all pages to an A4 PDF (fonts embedded, text extractable) at `path`.
// Throws data::Failure; leaves no partial file.
void writePdf(const engine::PageStore& pages, const std::string& path, const PdfOptions& options = {});

// Lays the report out and writes it as a PDF file; this output counts as
// printed (after-print is raised). Throws data::Failure on a write failure;
// no partial file is left behind.
engine::PageStore pdfPass(engine::Report& report, const std::string& path, const PdfOptions& options = {});

// The PDF pass writing each page as soon as it is laid out and keeping none;
// returns the page count. Same events, hooks and file as pdfPass.
int pdfPassStreamed(engine::Report& report, const std::string& path, const PdfOptions& options = {});

// pdfPassStreamed up to the file's last byte: the file returned is complete
// but not yet in place (PdfFile::putInPlace); `pages` is its page count.
std::unique_ptr<PdfFile> pdfPassUnplaced(engine::Report& report, const std::string& path, int& pages,
                                         const PdfOptions& options = {});

}  // namespace bp::pdf
