// One paint-a-page routine for every device: printer, PDF, preview, image.
#pragma once
#include <QImage>
#include <QPointF>
#include <string>

#include "engine/page_store.h"

class QPainter;

namespace bp::engine {

// Paints the page with the painter, scaled from 96 dpi by `scale` (device px per
// page px) and shifted by `offset` device px (minus the printer's physical offsets).
void paintPage(QPainter& painter, const Page& page, double scale, QPointF offset = {});

// Writes all pages to an A4 PDF (fonts embedded, text extractable) at `path`.
// Throws data::Failure; leaves no partial file.
void writePdf(const PageStore& pages, const std::string& path);

// Renders one page to an image at the given resolution.
QImage renderPage(const Page& page, int dpi = 96);

}  // namespace bp::engine
