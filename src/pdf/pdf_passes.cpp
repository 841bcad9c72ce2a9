#include "pdf/pdf_passes.h"

#include "engine/layout.h"
#include "engine/passes.h"
#include "pdf/pdf_file.h"

namespace bp::pdf {

void writePdf(const engine::PageStore& pages, const std::string& path, const Signing* signing) {
  PdfFile file(path, pages.title, signing);
  for (const engine::Page& page : pages.pages) file.addPage(page);
  file.finish();
}

engine::PageStore pdfPass(engine::Report& report, const std::string& path, const Signing* signing) {
  engine::PageStore pages = engine::generatePass(report);
  writePdf(pages, path, signing);
  report.afterPrint();
  return pages;
}

int pdfPassStreamed(engine::Report& report, const std::string& path, const Signing* signing) {
  int pages = 0;
  pdfPassUnplaced(report, path, pages, signing)->putInPlace();
  return pages;
}

std::unique_ptr<PdfFile> pdfPassUnplaced(engine::Report& report, const std::string& path, int& pages,
                                         const Signing* signing) {
  report.beforePrint();
  auto file = std::make_unique<PdfFile>(path, report.title(), signing);
  engine::layoutReport(report, [&file](engine::Page& page) { file->addPage(page); });
  file->writeRest();
  report.afterPrint();
  pages = file->pageCount();
  return file;
}

}  // namespace bp::pdf
