#include "pdf/pdf_file.h"

#include <QRandomGenerator>
#include <optional>
#include <vector>

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "pdf/archival_parts.h"
#include "pdf/document_info.h"
#include "pdf/page_content.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_pictures.h"
#include "pdf/signature_field.h"
#include "pdf/structure_objects.h"
#include "tagging/structure_tree.h"

namespace bp::pdf {

using syntax::reference;

namespace {

constexpr int kContentLevel = 1;  // pages are rewritten per job; speed over size

// A new file's identifier: the same 16 random bytes twice, in hex.
std::string fileIdentifier() {
  std::uint32_t random[4];
  QRandomGenerator::system()->fillRange(random);
  const std::string id = syntax::hexString(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  return " /ID [" + id + id + "]";
}

}  // namespace

// The steps of writing a PDF: the pages' content streams as the pages come
// (with the pictures they show first, and their content marked in the
// structure tree), then the fonts, the resources all pages share, the page
// tree, the structure tree, the metadata, the catalog and the document
// information, and the cross-reference table. The file is written beside its place and put there
// whole at the end. An encrypted file passes each stream and string through
// the cipher as it is written.
//
// A file to be signed holds back each page's object until the next page comes,
// since the last page carries the signature's widget; the signature's objects
// come at the end, and the signature goes into the complete file.
struct PdfFile::Impl {
  struct HeldPage {
    int number = 0;    // the page object
    int contents = 0;  // its content stream, written
    int index = 0;     // from 0: its key in the structure's parent tree
  };

  Impl(const std::string& path, const std::string& title, const PdfOptions& options)
      : path(path),
        title(title),
        archival(options.archival),
        file(std::make_unique<data::PlacedFile>(path)),
        objects([this](std::string_view bytes) { write(bytes); }),
        faces([this] { return objects.add(); }, options.fixedFonts),
        pictures(objects),
        tree(options.structure),
        content(faces, pictures, tree) {
    if (options.encryption) {
      encryption = *options.encryption;
      objects.encryptWith(encryption->encrypt);
    }
    if (options.signing) signature.emplace(objects, *options.signing);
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
    const HeldPage added{objects.add(), contents, static_cast<int>(pageObjects.size())};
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
                                    " /StructParents " + std::to_string(page.index) + entries + " >>");
  }

  // The document's title is its heading's, where the structure has one.
  void writeRest() {
    const DocumentInfo about{tree.title().empty() ? title : tree.title(), pdfDateNow()};
    writeFonts(objects, faces);
    objects.object(resources, "<< /ProcSet [/PDF /Text /ImageC] /Font <<" + fontResources(faces) + " >> /XObject <<" +
                                  pictures.resources() + " >> >>");
    objects.object(pageTree, pageTreeObject());
    std::optional<TaggedWidget> widget;
    if (signature) {
      if (held) writePage(*held, signature->pageEntries());
      const int key = static_cast<int>(pageObjects.size());
      signature->write(held ? held->number : 0, about.date, key);
      if (held) widget = TaggedWidget{signature->widget(), held->number, key};
    }
    std::string catalogEntries = extensions();
    catalogEntries += writeStructure(objects, tree, pageObjects, widget ? &*widget : nullptr);
    catalogEntries += " /ViewerPreferences << /DisplayDocTitle true >>";
    catalogEntries += writeMetadata(objects, about, archival);
    if (archival) catalogEntries += writeOutputIntent(objects);
    if (signature) catalogEntries += signature->catalogEntries();
    objects.object(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) + catalogEntries + " >>");
    objects.object(info, infoDictionary(objects, about));
    objects.finish(catalog, info, trailerEntries());
    if (signature) signature->sign(*file, objects.offset());
  }

  // The file is PDF 1.7 (tagged, with a tab order); what it uses beyond,
  // declared as extensions to it.
  std::string extensions() const {
    std::string declared;
    if (signature) declared += signature->extension();
    if (encryption && !encryption->extension.empty()) declared += (declared.empty() ? "" : " ") + encryption->extension;
    return declared.empty() ? " /Version /1.7" : " /Version /1.7 /Extensions << " + declared + " >>";
  }

  // An archival or encrypted file is identified; the dictionary of an
  // encrypted one is written in the clear.
  std::string trailerEntries() {
    if (!archival && !encryption) return "";
    std::string entries = fileIdentifier();
    if (encryption) {
      const int dictionary = objects.add();
      objects.object(dictionary, encryption->dictionary);
      entries += " /Encrypt " + reference(dictionary);
    }
    return entries;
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

  std::string path, title;
  bool archival = false;
  std::unique_ptr<data::PlacedFile> file;
  PdfObjects objects;
  // Written last, numbered first: the objects every page refers to, and the trailer's.
  const int catalog = objects.add(), pageTree = objects.add(), resources = objects.add(), info = objects.add();
  PdfFaces faces;
  PdfPictures pictures;
  tagging::StructureTree tree;
  PageContent content;
  std::vector<int> pageObjects;  // all that is kept of a page once written
  std::optional<Encryption> encryption;
  std::optional<SignatureField> signature;
  std::optional<HeldPage> held;  // the latest page, when its object waits for the next
};

PdfFile::PdfFile(const std::string& path, const std::string& titleUtf8, const PdfOptions& options)
    : d_(std::make_unique<Impl>(path, titleUtf8, options)) {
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
