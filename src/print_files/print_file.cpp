#include "print_files/print_file.h"

#include <QCryptographicHash>
#include <QUuid>
#include <map>
#include <optional>
#include <vector>

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "job/empty_document.h"
#include "layout/line_breaker.h"
#include "pdf/archival_parts.h"
#include "pdf/document_info.h"
#include "pdf/page_content.h"
#include "pdf/page_tree.h"
#include "pdf/pdf_bytes.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_pictures.h"
#include "pdf/syntax_writer.h"
#include "print_files/fixed_items.h"
#include "print_files/inserter_code.h"
#include "print_files/mailpiece_record.h"
#include "print_files/vt_metadata.h"

namespace bp::print_files {

using pdf::syntax::Writer;

namespace {

constexpr int kContentLevel = 1;  // as the documents' own PDFs: speed over size
// A band's fixed items drawn in more ways than this (some of them matching,
// some not) are drawn on the pages: a RIP's cache is finite.
constexpr int kMostFormsOfBand = 4;

// The document kind's code ("1") of the mailpiece's kind ("statement").
std::string kindCode(const std::string& kind) {
  if (kind == "confirmation") return "0";
  if (kind == "statement") return "1";
  if (kind == "certificate") return "2";
  return "";
}

// A UUID's 16 bytes, and its text as XMP ids write it.
struct Id {
  QUuid uuid = QUuid::createUuid();
  std::string text() const { return "uuid:" + uuid.toString(QUuid::WithoutBraces).toStdString(); }
  std::string hex() const { return pdf::syntax::hexString(uuid.toRfc4122().toStdString()); }
};

}  // namespace

// The steps: each added document's pages go to the file at once (each page's
// content stream, the forms and pictures it is the first to draw, the page,
// then the mailpiece's DPart); at the end the fonts, the resources all pages
// and forms share, the page tree, the part tree, the metadata, the catalog
// and the index. Every byte passes through the digest on its way.
struct PrintFile::Impl {
  struct Form {
    std::string resource;
  };

  Impl(const std::string& path, const PrintFileOptions& options)
      : path(path),
        options(options),
        file(std::make_unique<data::PlacedFile>(path)),
        objects([this](std::string_view bytes) { write(bytes); }, "1.6"),
        faces([this] { return objects.add(); }),
        pictures(objects),
        content(faces, pictures),
        formContent(faces, pictures) {}

  [[noreturn]] void fail() const {
    throw data::Failure(data::withSystemReason("Cannot write print file " + path, file ? file->error() : 0));
  }

  void write(std::string_view bytes) {
    if (!file->write(bytes)) fail();
    digest.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }

  const FixedItems& fixedOf(const std::string& kind) {
    const auto found = kinds.find(kind);
    if (found != kinds.end()) return found->second;
    FixedItems& fixed = kinds[kind];
    try {
      if (const std::optional<engine::PageStore> pages = job::pagesWithoutData(kind, breakers))
        fixed = FixedItems(*pages);
    } catch (const std::exception&) {
      fixed = FixedItems();  // every item drawn on its page
    }
    return fixed;
  }

  PlacedPiece add(const engine::PageStore& document, const Mailpiece& piece) {
    if (document.pages.empty()) throw data::Failure("Cannot add a document without pages to print file " + path);
    const std::string kind = kindCode(piece.kind);
    const FixedItems& fixed = fixedOf(kind);
    const PlacedPiece placed{static_cast<int>(pageObjects.size()) + 1, static_cast<int>(document.pages.size()),
                             static_cast<int>(document.pages.size())};
    const int leaf = objects.add();
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
      const engine::Page& page = document.pages[p];
      const PagePlan plan = fixed.plan(page);
      content.begin(true);
      auto form = plan.forms.begin();
      for (std::size_t i = 0; i < page.items.size(); ++i) {
        for (; form != plan.forms.end() && form->at == i; ++form) drawForm(kind, fixed, *form, page);
        if (!plan.inForm[i]) content.item(page.items[i]);
      }
      if (options.inserterCode) {
        content.blackFill();
        content.raw(
            codeOperators(codeText({options.fileNumber, piece.sequence, static_cast<int>(p) + 1, placed.sheets})));
      }
      const int contents = objects.add();
      objects.deflated(contents, "", content.content(), kContentLevel);
      writePage(objects.add(), contents, leaf);
    }
    const int firstPage = pageObjects[static_cast<std::size_t>(placed.firstPage - 1)];
    objects.object(leaf, mailpieceLeaf(objects, piece, placed, dpartRootNode, firstPage, pageObjects.back()));
    leaves.push_back(leaf);
    return placed;
  }

  void writePage(int number, int contents, int leaf) {
    pageObjects.push_back(number);
    pageBody.clear();
    Writer body(pageBody);
    body.open().name("Type").name("Page").name("Parent").reference(pageTree);
    body.name("MediaBox").token(pdf::kA4MediaBox).name("TrimBox").token(pdf::kA4MediaBox);
    body.name("Resources").reference(resources).name("Contents").reference(contents).name("DPart").reference(leaf);
    objects.object(number, body.close().text());
  }

  // The form of `use`, written the first time a page draws it; or its items
  // on the page, where the band has too many forms.
  void drawForm(const std::string& kind, const FixedItems& fixed, const FormUse& use, const engine::Page& page) {
    std::string key = kind + '\0' + *use.band;
    const std::string band = key;
    for (const std::size_t j : use.items) key += ',' + std::to_string(j);
    auto found = forms.find(key);
    if (found == forms.end()) {
      if (formsOfBand[band] >= kMostFormsOfBand) {
        for (const std::size_t i : use.pageItems) content.item(page.items[i]);
        return;
      }
      ++formsOfBand[band];
      found = forms.emplace(key, Form{writeForm(fixed.of(*use.band), use.items)}).first;
    }
    std::string call = "q 1 0 0 1 0 ";
    pdf::syntax::appendNumber(call, use.y);
    content.raw(call + " cm /" + found->second.resource + " Do Q\n");
  }

  // A form in px from its band's top, clipped to its items' boxes with a
  // margin (every item draws within its box); it sets all it draws with.
  std::string writeForm(const std::vector<engine::Item>& items, const std::vector<std::size_t>& chosen) {
    formContent.begin(false);
    formContent.raw("0 g\n");
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const std::size_t j : chosen) {
      const engine::Item& item = items[j];
      formContent.item(item);
      left = std::min(left, item.x), top = std::min(top, item.y);
      right = std::max(right, item.x + item.w), bottom = std::max(bottom, item.y + item.h);
    }
    const int number = objects.add();
    std::string dictionary;
    Writer form(dictionary);
    form.name("Type").name("XObject").name("Subtype").name("Form").name("BBox").openArray();
    form.number(left - 2).number(top - 2).number(right + 2).number(bottom + 2).closeArray();
    form.name("Resources").reference(resources).name("GTS_Scope").name("File").name("GTS_Encapsulated").token("true");
    objects.deflated(number, dictionary + " ", formContent.content(), kContentLevel);
    formObjects.push_back(number);
    return "Fm" + std::to_string(number);
  }

  Finished finish() {
    const pdf::DocumentInfo about{options.name.empty() ? "Print file" : "Print file " + options.name,
                                  pdf::pdfDateNow()};
    pdf::writeFonts(objects, faces);
    writeResources();
    pdf::writePageTree(objects, pageTree, pageObjects);
    writePartTree();
    std::string catalogBody;
    Writer body(catalogBody);
    body.open().name("Type").name("Catalog").name("Pages").reference(pageTree).name("DPartRoot").reference(dpartRoot);
    const Id document, version;
    const int metadata = objects.add();
    objects.stream(metadata, "/Type /Metadata /Subtype /XML ", vtXmpPacket(about, document.text(), version.text()));
    body.name("Metadata").reference(metadata);
    writeCmykOutputIntent(objects, body);
    objects.object(catalog, body.close().text());
    std::string infoBody;
    Writer entries(infoBody);
    entries.open();
    pdf::infoEntries(objects, about, entries);
    objects.object(info, entries.name("Trapped").name("False").close().text());
    objects.finish(catalog, info, "/ID [" + document.hex() + version.hex() + "]");
    if (!file->complete() || !file->makeDurable()) fail();
    return {std::move(file), digest.result().toHex().toStdString()};
  }

  // What pages and forms draw with: the fonts, the pictures and forms, and
  // DeviceRGB colour as sRGB.
  void writeResources() {
    const int srgb = pdf::writeIccProfile(objects, pdf::deflatedSrgbProfile(), 3);
    std::string out;
    Writer body(out);
    body.open().name("ProcSet").openArray().name("PDF").name("Text").name("ImageC").closeArray();
    body.name("ColorSpace").open().name("DefaultRGB").openArray().name("ICCBased").reference(srgb).closeArray();
    body.close().name("Font").open();
    pdf::writeFontResources(faces, body);
    body.close().name("XObject").open();
    pictures.writeResources(body);
    for (const int form : formObjects) body.name("Fm" + std::to_string(form)).reference(form);
    objects.object(resources, body.close().close().text());
  }

  // Two levels: the file, and its mailpieces, the records.
  void writePartTree() {
    std::string out;
    Writer body(out);
    body.open().name("Type").name("DPart").name("Parent").reference(dpartRoot).name("DParts").openArray().openArray();
    objects.object(dpartRootNode, body.references(leaves).closeArray().closeArray().close().text());
    out.clear();
    body.open().name("Type").name("DPartRoot").name("DPartRootNode").reference(dpartRootNode);
    body.name("RecordLevel").number(1).name("NodeNameList").openArray().name("PrintFile").name("Mailpiece");
    objects.object(dpartRoot, body.closeArray().close().text());
  }

  std::string path;
  PrintFileOptions options;
  std::unique_ptr<data::PlacedFile> file;
  // The file's SHA-256, Qt's: the program itself links no OpenSSL, which only its security module loads.
  QCryptographicHash digest{QCryptographicHash::Sha256};
  pdf::PdfObjects objects;
  // Written last, numbered first: the objects pages and parts refer to, and the trailer's.
  const int catalog = objects.add(), pageTree = objects.add(), resources = objects.add(), info = objects.add(),
            dpartRoot = objects.add(), dpartRootNode = objects.add();
  pdf::PdfFaces faces;
  pdf::PdfPictures pictures;
  pdf::PageContent content, formContent;
  layout::Breakers breakers;                // for the kinds' documents without data
  std::map<std::string, FixedItems> kinds;  // by kind code
  std::map<std::string, Form> forms;        // by kind, band and its items drawn
  std::map<std::string, int> formsOfBand;
  std::vector<int> formObjects;
  std::vector<int> pageObjects, leaves;  // all that is kept of the pages and mailpieces
  std::string pageBody;
};

PrintFile::PrintFile(const std::string& path, const PrintFileOptions& options)
    : d_(std::make_unique<Impl>(path, options)) {
  if (path.empty() || !d_->file->isOpen()) d_->fail();
}

PrintFile::~PrintFile() = default;

PlacedPiece PrintFile::add(const engine::PageStore& pages, const Mailpiece& piece) { return d_->add(pages, piece); }

int PrintFile::mailpieces() const { return static_cast<int>(d_->leaves.size()); }

int PrintFile::pages() const { return static_cast<int>(d_->pageObjects.size()); }

PrintFile::Finished PrintFile::finish() { return d_->finish(); }

}  // namespace bp::print_files
