#include "pdf/pdf_file.h"

#include <QDateTime>
#include <optional>
#include <vector>

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "pdf/page_content.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_pictures.h"
#include "pdf/signature_field.h"

namespace bp::pdf {

using syntax::reference;

namespace {

constexpr int kContentLevel = 1;  // pages are rewritten per job; speed over size

// The time now as a PDF date in UTC: "D:20240131120000Z".
std::string pdfDateNow() {
  return "D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

}  // namespace

// The steps of writing a PDF: the pages' content streams as the pages come
// (with the pictures they show first), then the fonts, the resources all pages
// share, the page tree, the catalog and the document information, and the
// cross-reference table. The file is written beside its place and put there
// whole at the end.
//
// A file to be signed holds back each page's object until the next page comes,
// since the last page carries the signature's widget; the signature's objects
// come at the end, and the signature goes into the complete file.
struct PdfFile::Impl {
  struct HeldPage {
    int number = 0;    // the page object
    int contents = 0;  // its content stream, written
  };

  Impl(const std::string& path, const std::string& title, const Signing* signing)
      : path(path),
        title(title),
        file(std::make_unique<data::PlacedFile>(path)),
        objects([this](std::string_view bytes) { write(bytes); }),
        faces([this] { return objects.add(); }),
        pictures(objects),
        content(faces, pictures) {
    if (signing) signature.emplace(objects, *signing);
  }

  // The file's own error, when it failed, ends the message.
  [[noreturn]] void fail() const {
    throw data::Failure(data::withSystemReason("Cannot write PDF file " + path, file ? file->error() : 0));
  }

  void write(std::string_view bytes) {
    if (!file->write(bytes)) fail();
  }

  void addPage(const engine::Page& page) {
    const std::string& stream = content.draw(page);
    const int contents = objects.add();
    objects.deflated(contents, "", stream, kContentLevel);
    const HeldPage added{objects.add(), contents};
    pageObjects.push_back(added.number);
    if (!signature) {
      writePage(added, "");
      return;
    }
    if (held) writePage(*held, "");
    held = added;
    signature->pageAdded(page);
  }

  void writePage(const HeldPage& page, const std::string& entries) {
    objects.object(page.number, "<< /Type /Page /Parent " + reference(pageTree) + " /MediaBox " + kA4MediaBox +
                                    " /Resources " + reference(resources) + " /Contents " + reference(page.contents) +
                                    entries + " >>");
  }

  void writeRest() {
    const std::string now = pdfDateNow();
    writeFonts(objects, faces);
    objects.object(resources, "<< /ProcSet [/PDF /Text /ImageC] /Font <<" + fontResources(faces) + " >> /XObject <<" +
                                  pictures.resources() + " >> >>");
    objects.object(pageTree, pageTreeObject());
    if (signature) {
      if (held) writePage(*held, signature->pageEntries());
      signature->write(held ? held->number : 0, now);
    }
    objects.object(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) +
                                (signature ? signature->catalogEntries() : "") + " >>");
    objects.object(info, infoObject(now));
    objects.finish(catalog, info);
    if (signature && !signature->sign(*file, objects.offset())) fail();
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

  std::string infoObject(const std::string& now) const {
    return "<< /Title " + syntax::textString(QString::fromStdString(title).toStdU16String()) +
           " /Creator (BillPrintZENLOR) /Producer (BillPrintZENLOR) /CreationDate (" + now + ") >>";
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
  std::optional<SignatureField> signature;
  std::optional<HeldPage> held;  // the latest page, when its object waits for the next
};

PdfFile::PdfFile(const std::string& path, const std::string& titleUtf8, const Signing* signing)
    : d_(std::make_unique<Impl>(path, titleUtf8, signing)) {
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
