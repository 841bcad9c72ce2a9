#include "pdf/pdf_passes.h"

#include "engine/layout.h"
#include "engine/passes.h"
#include "pdf/pdf_file.h"

namespace bp::pdf {

void writePdf(const engine::PageStore& pages, const std::string& path, const PdfOptions& options) {
  PdfFile file(path, pages.title, options);
  for (const engine::Page& page : pages.pages) file.addPage(page);
  file.finish();
}

engine::PageStore pdfPass(engine::Report& report, const std::string& path, const PdfOptions& options) {
  engine::PageStore pages = engine::generatePass(report);
  writePdf(pages, path, options);
  report.afterPrint();
  return pages;
}

int pdfPassStreamed(engine::Report& report, const std::string& path, const PdfOptions& options) {
  int pages = 0;
  pdfPassUnplaced(report, path, pages, options)->putInPlace();
  return pages;
}

std::unique_ptr<PdfFile> pdfPassUnplaced(engine::Report& report, const std::string& path, int& pages,
                                         const PdfOptions& options) {
  report.beforePrint();
  auto file = std::make_unique<PdfFile>(path, report.title(), options);
  engine::layoutReport(report, [&file](engine::Page& page) { file->addPage(page); });
  file->writeRest();
  report.afterPrint();
  pages = file->pageCount();
  return file;
}

}  // namespace bp::pdf
