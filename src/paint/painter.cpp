// Paints a laid-out page on any device. Geometry is in page px (96 dpi); the
// painter's transform maps it to device px. Rules and borders are drawn as filled
// pixel rectangles so they land on exactly the page pixels the templates mean.
#include "paint/painter.h"

#include <QColor>
#include <QPainter>
#include <cmath>

#include "engine/picture.h"
#include "text/codec.h"
#include "text/fonts.h"

namespace bp::paint {

using namespace engine;

namespace {

QColor colorOf(Rgb rgb) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb)); }

void paintText(QPainter& painter, const Item& item) {
  const QRectF box(item.x, item.y, item.w, item.h);
  if (item.fill) painter.fillRect(box, colorOf(*item.fill));
  if (item.lines.empty()) return;
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setPen(colorOf(item.color));
  for (const TextLine& line : item.lines) {
    if (line.text.empty()) continue;
    painter.setFont(text::qfont(line.font));
    // Control characters take no room (textWidth) and are not drawn: left in,
    // a tab makes the PDF engine drop the rest of the line.
    QString text = text::toUnicode(line.text);
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    const double scale = text::drawScale(line.font);
    if (scale == 1) {
      painter.drawText(QPointF(line.x, line.baseline), text);
      continue;
    }
    // A half-pixel size: its font at twice the size, drawn at half scale.
    painter.save();
    painter.translate(line.x, line.baseline);
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
  }
  painter.restore();
}

// A box's border lies inside it: columns x and x+w-1, rows y and y+h-1.
void paintBox(QPainter& painter, const Item& item) {
  if (item.w <= 0 || item.h <= 0) return;
  if (item.fill) painter.fillRect(QRectF(item.x, item.y, item.w, item.h), colorOf(*item.fill));
  const QColor black = colorOf(kBlack);
  painter.fillRect(QRectF(item.x, item.y, item.w, 1), black);
  painter.fillRect(QRectF(item.x, item.y + item.h - 1, item.w, 1), black);
  painter.fillRect(QRectF(item.x, item.y, 1, item.h), black);
  painter.fillRect(QRectF(item.x + item.w - 1, item.y, 1, item.h), black);
}

void paintLine(QPainter& painter, const Item& item) {
  if (item.w <= 0 || item.h <= 0) return;
  const double row = item.y + std::floor(item.h / 2);
  painter.fillRect(QRectF(item.x, row, item.w, 1), colorOf(kBlack));
}

void paintPicture(QPainter& painter, const Item& item) {
  if (!item.picture || item.w <= 0 || item.h <= 0) return;
  painter.save();
  painter.setClipRect(QRectF(item.x, item.y, item.w, item.h), Qt::IntersectClip);
  painter.drawImage(QPointF(item.pictureX, item.pictureY), item.picture->image());
  painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double scale, QPointF offset) {
  painter.save();
  painter.translate(offset);
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const Item& item : page.items) {
    switch (item.kind) {
      case ElementKind::Label:
      case ElementKind::DataText:
      case ElementKind::PageNumber:
      case ElementKind::RichText: paintText(painter, item); break;
      case ElementKind::Box: paintBox(painter, item); break;
      case ElementKind::HorLine: paintLine(painter, item); break;
      case ElementKind::Picture: paintPicture(painter, item); break;
    }
  }
  painter.restore();
}

QImage renderPage(const Page& page, int dpi) {
  const double scale = dpi / 96.0;
  // A4: 210 x 297 mm.
  const int width = static_cast<int>(std::lround(210.0 / 25.4 * dpi));
  const int height = static_cast<int>(std::lround(297.0 / 25.4 * dpi));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, page, scale);
  painter.end();
  return image;
}

}  // namespace bp::paint
