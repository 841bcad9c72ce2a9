// PDF output: all pages into memory first, then into a temporary file beside the
// target that replaces it only once complete. A failed write leaves no file.
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <string_view>

#include "data/failure.h"
#include "engine/painter.h"

namespace bp::engine {

namespace {

constexpr int kPdfDpi = 1200;

// Qt keeps page sizes in whole points and writes A4 as 595 x 842. The exact sheet
// is 595.2756 x 841.8898: the box is corrected in place, with text of the same
// length so that the file's cross-reference offsets stay valid, and with the
// page's top edge kept where Qt anchors its content.
constexpr std::string_view kQtA4Box = "/MediaBox [0 0 595.000000 842.000000]";
constexpr std::string_view kA4Box = "/MediaBox [0 0.11 595.2756 842.0000 ]";
static_assert(kQtA4Box.size() == kA4Box.size());

void correctPageBoxes(QByteArray& pdf) {
  const QByteArray from(kQtA4Box.data(), static_cast<qsizetype>(kQtA4Box.size()));
  const QByteArray to(kA4Box.data(), static_cast<qsizetype>(kA4Box.size()));
  pdf.replace(from, to);
}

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
  QByteArray pdf = renderPdf(pages, path);  // on a throw the save file discards its temporary file
  correctPageBoxes(pdf);
  if (pdf.isEmpty() || file.write(pdf) != pdf.size() || !file.commit()) cannotWrite(path);
}

}  // namespace bp::engine
