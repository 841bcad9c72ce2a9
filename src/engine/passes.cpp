#include "engine/passes.h"

#include <QPainter>
#include <QPrinter>

#include "data/failure.h"
#include "engine/layout.h"
#include "engine/painter.h"
#include "engine/pdf_file.h"

namespace bp::engine {

namespace {

// Before-print, then the layout. A throw from before-print leaves no page.
PageStore generate(Report& report) {
  report.beforePrint();
  return layoutReport(report);
}

// Device px from the painter's origin back to the paper's top-left corner: the
// painter starts at the printable area, the layout at the edge of the sheet.
QPointF paperOrigin(const QPrinter& printer) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  return paper.topLeft() - printable.topLeft();
}

}  // namespace

PageStore preparePass(Report& report) { return generate(report); }

PageStore previewPass(Report& report) { return generate(report); }

int preparePassCount(Report& report) {
  report.beforePrint();
  return countPages(report);
}

int pdfPassStreamed(Report& report, const std::string& path) {
  report.beforePrint();
  PdfFile file(path, report.title());
  layoutReport(report, [&file](Page& page) { file.addPage(page); });
  file.finish();
  report.afterPrint();
  return file.pageCount();
}

PageStore printPass(Report& report, QPrinter& printer, const std::function<void(int, int)>& progress) {
  PageStore pages = generate(report);
  QPainter painter;
  if (!painter.begin(&printer))
    throw data::Failure("Cannot start printing on " +
                        (printer.printerName().isEmpty() ? std::string("the printer")
                                                         : printer.printerName().toStdString()));
  const double scale = printer.resolution() / 96.0;
  const QPointF offset = paperOrigin(printer);
  const int total = static_cast<int>(pages.pages.size());
  for (int i = 0; i < total; ++i) {
    if (i > 0) printer.newPage();
    paintPage(painter, pages.pages[i], scale, offset);
    if (progress) progress(i + 1, total);
  }
  painter.end();
  report.afterPrint();
  return pages;
}

PageStore pdfPass(Report& report, const std::string& path) {
  PageStore pages = generate(report);
  writePdf(pages, path);
  report.afterPrint();
  return pages;
}

}  // namespace bp::engine
