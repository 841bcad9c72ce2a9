#include "paint/print_pass.h"

#include <QPainter>
#include <QPrinter>

#include "data/failure.h"
#include "engine/passes.h"
#include "paint/painter.h"

namespace bp::paint {

namespace {

// Device px from the painter's origin back to the paper's top-left corner: the
// painter starts at the printable area, the layout at the edge of the sheet.
QPointF paperOrigin(const QPrinter& printer) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  return paper.topLeft() - printable.topLeft();
}

}  // namespace

engine::PageStore printPass(engine::Report& report, QPrinter& printer, const std::function<void(int, int)>& progress) {
  engine::PageStore pages = engine::generatePass(report);
  QPainter painter;
  if (!painter.begin(&printer))
    throw data::Failure("Cannot start printing on " + (printer.printerName().isEmpty()
                                                           ? std::string("the printer")
                                                           : printer.printerName().toStdString()));
  const double scale = printer.resolution() / 96.0;
  const QPointF offset = paperOrigin(printer);
  const int total = static_cast<int>(pages.pages.size());
  for (int i = 0; i < total; ++i) {
    if (i > 0) printer.newPage();
    paintPage(painter, pages.pages[static_cast<std::size_t>(i)], scale, offset);
    if (progress) progress(i + 1, total);
  }
  painter.end();
  report.afterPrint();
  return pages;
}

}  // namespace bp::paint
