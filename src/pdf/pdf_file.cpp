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
#include "pdf/page_tree.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_pictures.h"
#include "pdf/signature_field.h"
#include "pdf/structure_objects.h"
#include "pdf/syntax_writer.h"
#include "tagging/structure_tree.h"

namespace bp::pdf {

using syntax::Writer;

namespace {

constexpr int kContentLevel = 1;  // pages are rewritten per job; speed over size

// A new file's identifier: the same 16 random bytes twice, in hex.
void writeFileIdentifier(Writer& trailer) {
  std::uint32_t random[4];
  QRandomGenerator::system()->fillRange(random);
  const std::string id = syntax::hexString(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  trailer.name("ID").openArray().raw(id).raw(id).closeArray();
}

}  // namespace

// The steps of writing a PDF: the pages' content streams as the pages come
// (with the pictures they show first, and their content marked in the
// structure tree), then the fonts, the resources all pages share, the page
// tree, the structure tree, the metadata, the catalog and the document
// information, and the cross-reference stream. The file is written beside its
// place and put there whole at the end. Every object but the streams, the
// encryption dictionary and the signature's value goes into object streams
// (compressed, a few hundred objects each). An encrypted file passes each
// stream, and each string of an object outside them, through the cipher as it
// is written.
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
        file(std::make_unique<data::PlacedFile>(path, options.keepBytes)),
        objects([this](std::string_view bytes) { write(bytes); }),
        faces([this] { return objects.add(); }, options.fixedFonts),
        pictures(objects),
        tree(options.structure),
        content(faces, pictures, tree) {
    objects.packObjects();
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

  void write(std::string_view bytes) const {
    if (!file->write(bytes)) fail();
  }

  void addPage(const engine::Page& page) {
    const std::string& stream = content.draw(page);
    const int contents = objects.add();
    objects.deflated(contents, "", stream, kContentLevel);
    const HeldPage added{objects.add(), contents, static_cast<int>(pageObjects.size())};
    pageObjects.push_back(added.number);
    if (!signature) {
      writePage(added, false);
      return;
    }
    if (held) writePage(*held, false);
    held = added;
    signature->pageAdded(page);
  }

  // `bearsSignature`: the last page of a signed file, which bears the signature's widget.
  void writePage(const HeldPage& page, bool bearsSignature) {
    pageBody.clear();
    Writer body(pageBody);
    body.open().name("Type").name("Page").name("Parent").reference(pageTree).name("MediaBox").token(kA4MediaBox);
    body.name("Resources").reference(resources).name("Contents").reference(page.contents);
    body.name("StructParents").number(page.index);
    if (bearsSignature) signature->pageEntries(body);
    objects.object(page.number, body.close().text());
  }

  // The document's title is its heading's, where the structure has one.
  void writeRest() {
    const DocumentInfo about{tree.title().empty() ? title : tree.title(), pdfDateNow()};
    writeFonts(objects, faces);
    writeResources();
    writePageTree(objects, pageTree, pageObjects);
    std::optional<TaggedWidget> widget;
    if (signature) {
      if (held) writePage(*held, true);
      const int key = static_cast<int>(pageObjects.size());
      signature->write(held ? held->number : 0, about.date, key);
      if (held) widget = TaggedWidget{signature->widget(), held->number, key};
    }
    std::string catalogBody;
    Writer body(catalogBody);
    body.open().name("Type").name("Catalog").name("Pages").reference(pageTree);
    writeExtensions(body);
    writeStructure(objects, tree, pageObjects, widget ? &*widget : nullptr, body);
    body.name("ViewerPreferences").open().name("DisplayDocTitle").token("true").close();
    writeMetadata(objects, about, archival, body);
    if (archival) writeOutputIntent(objects, body);
    if (signature) signature->catalogEntries(body);
    objects.object(catalog, body.close().text());
    objects.object(info, infoDictionary(objects, about));
    objects.finish(catalog, info, trailerEntries());
    if (signature) signature->sign(*file, objects.offset());
  }

  // The file is PDF 1.7 (tagged, with a tab order); what it uses beyond,
  // declared as extensions to it.
  void writeExtensions(Writer& catalog) const {
    catalog.name("Version").name("1.7");
    const bool encryptionExtends = encryption && !encryption->extension.empty();
    if (!signature && !encryptionExtends) return;
    catalog.name("Extensions").open();
    if (signature) signature->extension(catalog);
    if (encryptionExtends) catalog.token(encryption->extension);
    catalog.close();
  }

  // An archival or encrypted file is identified; the dictionary of an
  // encrypted one is written in the clear.
  std::string trailerEntries() {
    if (!archival && !encryption) return "";
    std::string entries;
    Writer trailer(entries);
    writeFileIdentifier(trailer);
    if (encryption) {
      const int dictionary = objects.add();
      objects.topLevelObject(dictionary, encryption->dictionary);
      trailer.name("Encrypt").reference(dictionary);
    }
    return entries;
  }

  void putInPlace() const {
    if (!file->placeDurably()) fail();
  }

  // The resources all pages share: the fonts and the pictures.
  void writeResources() {
    std::string out;
    Writer body(out);
    body.open().name("ProcSet").openArray().name("PDF").name("Text").name("ImageC").closeArray();
    body.name("Font").open();
    writeFontResources(faces, body);
    body.close().name("XObject").open();
    pictures.writeResources(body);
    objects.object(resources, body.close().close().text());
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
  std::string pageBody;          // a page's object, its room kept for the next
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
