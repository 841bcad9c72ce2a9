// PDF output: all pages into memory first, then into a temporary file beside the
// target that replaces it only once complete. A failed write leaves no file.
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "data/failure.h"
#include "engine/painter.h"

namespace bp::engine {

namespace {

constexpr int kPdfDpi = 1200;

[[noreturn]] void cannotWrite(const std::string& path) { throw data::Failure("Cannot write PDF file " + path); }

QByteArray renderPdf(const PageStore& pages, const std::string& path) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(kPdfDpi);
    writer.setTitle(QString::fromStdString(pages.title));
    writer.setCreator(QStringLiteral("BillPrintZENLOR"));
    QPainter painter;
    if (!painter.begin(&writer)) cannotWrite(path);
    bool first = true;
    for (const Page& page : pages.pages) {
      if (!first && !writer.newPage()) cannotWrite(path);
      first = false;
      paintPage(painter, page, kPdfDpi / 96.0);
    }
    if (!painter.end()) cannotWrite(path);
  }
  buffer.close();
  return buffer.data();
}

}  // namespace

void writePdf(const PageStore& pages, const std::string& path) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) cannotWrite(path);
  const QByteArray pdf = renderPdf(pages, path);  // on a throw the save file discards its temporary file
  if (pdf.isEmpty() || file.write(pdf) != pdf.size() || !file.commit()) cannotWrite(path);
}

}  // namespace bp::engine
