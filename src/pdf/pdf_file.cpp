#include "pdf/pdf_file.h"

#include <QDateTime>
#include <vector>

#include "data/failure.h"
#include "data/placed_file.h"
#include "pdf/page_content.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_pictures.h"

namespace bp::pdf {

using syntax::reference;

namespace {

constexpr int kContentLevel = 1;  // pages are rewritten per job; speed over size

}  // namespace

// The steps of writing a PDF: the pages' content streams as the pages come
// (with the pictures they show first), then the fonts, the resources all pages
// share, the page tree, the catalog and the document information, and the
// cross-reference table. The file is written beside its place and put there
// whole at the end.
struct PdfFile::Impl {
  Impl(const std::string& path, const std::string& title)
      : path(path),
        title(title),
        file(std::make_unique<data::PlacedFile>(path)),
        objects([this](std::string_view bytes) { write(bytes); }),
        faces([this] { return objects.add(); }),
        pictures(objects),
        content(faces, pictures) {}

  [[noreturn]] void fail() const { throw data::Failure("Cannot write PDF file " + path); }

  void write(std::string_view bytes) {
    if (!file->write(bytes)) fail();
  }

  void addPage(const engine::Page& page) {
    const std::string& stream = content.draw(page);
    const int contents = objects.add();
    objects.deflated(contents, "", stream, kContentLevel);
    const int number = objects.add();
    objects.object(number, "<< /Type /Page /Parent " + reference(pageTree) + " /MediaBox " + kA4MediaBox +
                               " /Resources " + reference(resources) + " /Contents " + reference(contents) + " >>");
    pageObjects.push_back(number);
  }

  void writeRest() {
    writeFonts(objects, faces);
    objects.object(resources, "<< /ProcSet [/PDF /Text /ImageC] /Font <<" + fontResources(faces) + " >> /XObject <<" +
                                  pictures.resources() + " >> >>");
    objects.object(pageTree, pageTreeObject());
    objects.object(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) + " >>");
    objects.object(info, infoObject());
    objects.finish(catalog, info);
  }

  void putInPlace() {
    if (!file->placeDurably()) fail();
  }

  std::string pageTreeObject() const {
    std::string out = "<< /Type /Pages /Count " + std::to_string(pageObjects.size()) + " /Kids [";
    for (std::size_t i = 0; i < pageObjects.size(); ++i) {
      out += std::to_string(pageObjects[i]);
      out += (i % 16 == 15) ? " 0 R\n" : " 0 R ";
    }
    return out + "] >>";
  }

  std::string infoObject() const {
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    return "<< /Title " + syntax::textString(QString::fromStdString(title).toStdU16String()) +
           " /Creator (BillPrintZENLOR) /Producer (BillPrintZENLOR) /CreationDate (D:" + now.toStdString() + "Z) >>";
  }

  std::string path, title;
  std::unique_ptr<data::PlacedFile> file;
  PdfObjects objects;
  // Written last, numbered first: the objects every page refers to, and the trailer's.
  const int catalog = objects.add(), pageTree = objects.add(), resources = objects.add(), info = objects.add();
  PdfFaces faces;
  PdfPictures pictures;
  PageContent content;
  std::vector<int> pageObjects;  // all that is kept of a page once written
};

PdfFile::PdfFile(const std::string& path, const std::string& titleUtf8)
    : d_(std::make_unique<Impl>(path, titleUtf8)) {
  if (path.empty() || !d_->file->isOpen()) d_->fail();
}

PdfFile::~PdfFile() = default;

void PdfFile::addPage(const engine::Page& page) { d_->addPage(page); }

int PdfFile::pageCount() const { return static_cast<int>(d_->pageObjects.size()); }

void PdfFile::finish() {
  d_->writeRest();
  d_->putInPlace();
}

void PdfFile::writeRest() { d_->writeRest(); }

void PdfFile::putInPlace() { d_->putInPlace(); }

std::unique_ptr<data::PlacedFile> PdfFile::takeFile() {
  if (!d_->file->complete()) d_->fail();
  return std::move(d_->file);
}

}  // namespace bp::pdf
