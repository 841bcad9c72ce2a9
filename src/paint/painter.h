// One paint-a-page routine for every Qt paint device: printer, preview, image.
#pragma once
#include <QImage>
#include <QPointF>

#include "engine/page_store.h"

class QPainter;

namespace bp::paint {

// Paints the page with the painter, scaled from 96 dpi by `scale` (device px per
// page px) and shifted by `offset` device px (minus the printer's physical offsets).
void paintPage(QPainter& painter, const engine::Page& page, double scale, QPointF offset = {});

// Renders one page to an image at the given resolution.
QImage renderPage(const engine::Page& page, int dpi = 96);

}  // namespace bp::paint
