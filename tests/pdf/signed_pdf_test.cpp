// Signed PDF output with a signer of our own that writes a fixed DER value:
// the signature's objects as qpdf reads them, the byte range against the
// place the signer was given, the widget over the seal of the last page, the
// passes handing the signing on, a failing signer, and pages that look the
// same signed as unsigned; and once signed by the openssl tool, the signature
// as poppler checks it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstring>
#include <optional>

#include "common/temp_dir.h"
#include "common/test_tools.h"
#include "data/failure.h"
#include "data/placed_file.h"
#include "data/record_table.h"
#include "engine/passes.h"
#include "engine/picture.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_passes.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::pdf {

using namespace engine;
namespace {

using test::readFile;
using test::runTool;

// A DER OCTET STRING holding "sealed", as the signer writes it.
constexpr const char* kSignatureHex = "04067365616c6564";
constexpr std::size_t kSignatureBytes = 4000;

// Signs as a real signer would, but with a fixed value; keeps every slot it
// was given and the file as it read it then.
struct FakeSigner {
  Signing signing(const std::string& overItem) {
    return {kSignatureBytes, overItem, [this](data::PlacedFile& file, const SignatureSlot& slot) {
              given.push_back(slot);
              if (!file.readAt(0, slot.fileSize, fileRead)) throw data::Failure("Cannot sign");
              return QByteArray::fromHex(kSignatureHex).toStdString();
            }};
  }
  std::vector<SignatureSlot> given;
  std::string fileRead;
};

// The objects of a PDF as qpdf reads them (its JSON, version 2).
class PdfObjectsRead {
 public:
  explicit PdfObjectsRead(const std::string& path) {
    const QString json = runTool("qpdf", {"--json=2", QString::fromStdString(path)});
    objects_ = QJsonDocument::fromJson(json.toUtf8())["qpdf"][1].toObject();
    catalog = value(objects_.value("trailer")["value"]["/Root"]);
  }

  // An object's dictionary (a stream's, for a stream) by its reference ("5 0 R").
  QJsonObject value(const QJsonValue& reference) const {
    const QJsonValue object = objects_["obj:" + reference.toString()];
    return object["value"].isObject() ? object["value"].toObject() : object["stream"]["dict"].toObject();
  }

  QJsonObject catalog;

 private:
  QJsonObject objects_;
};

// A name, string or reference of a dictionary, as qpdf writes it ("/Sig", "u:text", "5 0 R").
std::string entry(const QJsonObject& dictionary, const char* key) { return dictionary[key].toString().toStdString(); }

struct Box {
  double x, y, w, h;
};

std::vector<double> numbers(const QJsonValue& array) {
  std::vector<double> out;
  for (const QJsonValue& v : array.toArray()) out.push_back(v.toDouble());
  return out;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.001) << what << " " << i;
}

Item textItem(double x, double y, const std::string& utf8) {
  Item item;
  item.kind = ElementKind::Label;
  item.font = {"宋体", 12, false};
  item.x = x, item.y = y, item.w = 300, item.h = 13;
  item.text = text::toGb(std::string_view(utf8));
  item.lines.push_back({x, y + text::ascent(item.font), item.text, item.font});
  return item;
}

// Pages with a line of text each and, where given, a framed box named "Seal".
PageStore pagesWithSeals(const std::vector<std::optional<Box>>& seals) {
  PageStore store;
  store.title = "对账单";
  for (const std::optional<Box>& seal : seals) {
    Page page;
    page.number = static_cast<int>(store.pages.size()) + 1;
    page.items.push_back(textItem(100, 100, "第" + std::to_string(page.number) + "页"));
    if (seal) {
      Item box;
      box.name = "Seal";
      box.kind = ElementKind::Box;
      box.x = seal->x, box.y = seal->y, box.w = seal->w, box.h = seal->h;
      page.items.push_back(box);
    }
    store.pages.push_back(page);
  }
  return store;
}

// Two places for the seal in px, and where they are on A4 in points.
constexpr Box kLow{504, 1000, 190, 120}, kHigh{552, 900, 193, 120};
const std::vector<double> kLowRect{378, 1.8898, 520.5, 91.8898}, kHighRect{414, 76.8898, 558.75, 166.8898};
const std::vector<double> kNoRect{0, 0, 0, 0};

// The signed file's signature objects: the one field, on the last page and
// no other, its signature dictionary's byte range the whole file but the
// place the signer was given, and what the signer wrote in that place.
void expectSigned(const std::string& path, const FakeSigner& signer, const std::vector<double>& rect) {
  test::expectSoundPdf(path);
  const std::string bytes = readFile(path);
  const PdfObjectsRead pdf(path);

  const QJsonObject form = pdf.catalog["/AcroForm"].toObject();
  EXPECT_EQ(form["/SigFlags"].toInt(), 3);
  const QJsonArray fields = form["/Fields"].toArray();
  ASSERT_EQ(fields.size(), 1);
  const QJsonObject field = pdf.value(fields[0]);
  EXPECT_EQ(entry(field, "/Type"), "/Annot");
  EXPECT_EQ(entry(field, "/Subtype"), "/Widget");
  EXPECT_EQ(entry(field, "/FT"), "/Sig");
  EXPECT_EQ(field["/F"].toInt(), 4);
  EXPECT_EQ(entry(field, "/T"), "u:Signature1");
  expectNear(numbers(field["/Rect"]), rect, "/Rect");
  // An appearance of the widget's size that draws nothing.
  const QJsonObject appearance = pdf.value(field["/AP"]["/N"]);
  EXPECT_EQ(entry(appearance, "/Subtype"), "/Form");
  EXPECT_EQ(appearance["/Length"].toInt(), 0);
  expectNear(numbers(appearance["/BBox"]), {0, 0, rect[2] - rect[0], rect[3] - rect[1]}, "/BBox");

  const QJsonArray kids = pdf.value(pdf.catalog["/Pages"])["/Kids"].toArray();
  ASSERT_FALSE(kids.isEmpty());
  EXPECT_EQ(entry(field, "/P"), kids.last().toString().toStdString());
  for (qsizetype i = 0; i < kids.size(); ++i) {
    const QJsonObject page = pdf.value(kids[i]);
    if (i + 1 < kids.size()) {
      EXPECT_FALSE(page.contains("/Annots")) << "page " << i + 1;
    } else {
      ASSERT_EQ(page["/Annots"].toArray().size(), 1);
      EXPECT_EQ(page["/Annots"][0].toString(), fields[0].toString());
    }
  }

  const QJsonObject signature = pdf.value(field["/V"]);
  EXPECT_EQ(entry(signature, "/Type"), "/Sig");
  EXPECT_EQ(entry(signature, "/Filter"), "/Adobe.PPKLite");
  EXPECT_EQ(entry(signature, "/SubFilter"), "/ETSI.CAdES.detached");
  EXPECT_TRUE(QRegularExpression("^u:D:\\d{14}Z$").match(signature["/M"].toString()).hasMatch())
      << entry(signature, "/M");
  EXPECT_EQ(entry(signature, "/Contents"),
            "b:" + (kSignatureHex + std::string(2 * kSignatureBytes - std::strlen(kSignatureHex), '0')));

  ASSERT_EQ(signer.given.size(), 1u);
  const SignatureSlot& slot = signer.given[0];
  const std::vector<double> range = numbers(signature["/ByteRange"]);
  ASSERT_EQ(range.size(), 4u);
  const auto a = static_cast<std::size_t>(range[1]), b = static_cast<std::size_t>(range[2]),
             c = static_cast<std::size_t>(range[3]);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(a, slot.contentsAt);
  EXPECT_EQ(b, slot.contentsAt + slot.contentsLength);
  EXPECT_EQ(slot.contentsLength, 2 * kSignatureBytes + 2);
  EXPECT_EQ(b + c, bytes.size());
  EXPECT_EQ(slot.fileSize, bytes.size());
  ASSERT_LT(b, bytes.size());
  EXPECT_EQ(bytes[a], '<');
  EXPECT_EQ(bytes[b - 1], '>');
  // The signer read the complete file with its byte range in place; only the
  // inside of its slot changed since.
  ASSERT_EQ(signer.fileRead.size(), bytes.size());
  EXPECT_EQ(signer.fileRead.compare(0, a + 1, bytes, 0, a + 1), 0);
  EXPECT_EQ(signer.fileRead.compare(b - 1, std::string::npos, bytes, b - 1), 0);
  EXPECT_EQ(signer.fileRead.substr(a + 1, 2 * kSignatureBytes), std::string(2 * kSignatureBytes, '0'));
}

TEST(SignedPdf, OneSignatureFieldWhoseWidgetLiesOverTheItemOnTheLastPage) {
  const struct Case {
    const char* name;
    std::vector<std::optional<Box>> seals;  // page by page
    const char* overItem;
    const std::vector<double>& rect;
  } cases[] = {
      {"one page", {kHigh}, "Seal", kHighRect},
      {"the last page's seal elsewhere", {kLow, kLow, kHigh}, "Seal", kHighRect},
      {"the seal on the last page only", {std::nullopt, kLow}, "Seal", kLowRect},
      {"no seal on the last page", {kLow, kHigh, std::nullopt}, "Seal", kNoRect},
      {"another item asked for", {kLow, kHigh}, "QRImage3", kNoRect},
      {"no item asked for", {kLow, kHigh}, "", kNoRect},
  };
  const test::TempDir folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSigner signer;
    const Signing signing = signer.signing(c.overItem);
    const std::string path = folder / (std::string(c.name) + ".pdf");
    writePdf(pagesWithSeals(c.seals), path, {.signing = &signing});
    expectSigned(path, signer, c.rect);
  }
}

// 12 rows of 100 px under a title, a seal in the page footer: two pages.
class SealedReport : public Report {
 public:
  SealedReport() : Report("sealed") {
    Band& title = addBand("T", BandKind::Title, 50);
    Element& caption = title.add("Caption", ElementKind::Label);
    caption.left = 100, caption.top = 10, caption.width = 200, caption.height = 13, caption.font = {"宋体", 12, false};
    caption.setCaption("TITLE");
    rows = &addBand("R", BandKind::SubDetail, 100);
    Element& cell = rows->add("Cell", ElementKind::DataText);
    cell.left = 100, cell.top = 40, cell.width = 300, cell.height = 13, cell.font = {"宋体", 12, false};
    cell.column = "c_col1";
    Band& footer = addBand("PF", BandKind::PageFooter, 130);
    Element& seal = footer.add("Seal", ElementKind::Box);
    seal.left = kLow.x, seal.top = 0, seal.width = kLow.w, seal.height = kLow.h;
  }
  void beforePrint() override {
    table = std::make_unique<data::RecordTable>("mdtRows");
    for (int i = 1; i <= 12; ++i) {
      table->appendRow();
      table->setField("c_col1", "ROW" + std::to_string(i));
    }
    rows->table = table.get();
    rows->element("Cell")->table = table.get();
  }
  Band* rows = nullptr;
  std::unique_ptr<data::RecordTable> table;
};

TEST(SignedPdf, EveryPassSignsWithTheSigningItIsGiven) {
  using Pass = std::function<void(Report&, const std::string&, const PdfOptions&)>;
  const std::pair<const char*, Pass> passes[] = {
      {"laid out", [](Report& r, const std::string& path, const PdfOptions& s) { writePdf(generatePass(r), path, s); }},
      {"pdf", [](Report& r, const std::string& path, const PdfOptions& s) { pdfPass(r, path, s); }},
      {"streamed", [](Report& r, const std::string& path, const PdfOptions& s) { pdfPassStreamed(r, path, s); }},
      {"placed with others",
       [](Report& r, const std::string& path, const PdfOptions& s) {
         int pages = 0;
         std::unique_ptr<data::PlacedFile> file = pdfPassUnplaced(r, path, pages, s)->takeFile();
         ASSERT_TRUE(file->placeDurably());
       }},
  };
  const test::TempDir folder;
  for (const auto& [name, pass] : passes) {
    SCOPED_TRACE(name);
    SealedReport report;
    FakeSigner signer;
    const Signing signing = signer.signing("Seal");
    const std::string path = folder / (std::string(name) + ".pdf");
    pass(report, path, {.signing = &signing});
    // The footer's seal on the last page.
    const PageStore laidOut = generatePass(report);
    ASSERT_EQ(laidOut.pages.size(), 2u);
    const auto seal = std::find_if(laidOut.pages[1].items.begin(), laidOut.pages[1].items.end(),
                                   [](const Item& item) { return item.name == "Seal"; });
    ASSERT_NE(seal, laidOut.pages[1].items.end());
    expectSigned(path, signer, {378, 841.8898 - (seal->y + 120) * 0.75, 520.5, 841.8898 - seal->y * 0.75});
  }
}

TEST(SignedPdf, ASignerThatFailsLeavesThePlaceAsItWas) {
  const test::TempDir folder;
  const std::string path = folder / "out.pdf";
  test::writeFile(path, "old");
  const Signing signing{kSignatureBytes, "Seal", [](data::PlacedFile&, const SignatureSlot&) -> std::string {
                          throw data::Failure("The signing key is not there");
                        }};
  using Pass = std::function<void()>;
  const std::pair<const char*, Pass> passes[] = {
      {"laid out",
       [&] {
         writePdf(pagesWithSeals({kLow, kHigh}), path, {.signing = &signing});
       }},
      {"streamed",
       [&] {
         SealedReport report;
         pdfPassStreamed(report, path, {.signing = &signing});
       }},
  };
  for (const auto& [name, pass] : passes) {
    try {
      pass();
      ADD_FAILURE() << name << ": no failure";
    } catch (const data::Failure& failure) {
      EXPECT_STREQ(failure.what(), "The signing key is not there") << name;
    }
    EXPECT_EQ(readFile(path), "old") << name;
    EXPECT_EQ(test::filesIn(folder.path()), std::vector<std::string>{"out.pdf"}) << name;
  }
}

// A CAdES signature made by the openssl tool with a key made for the test, of
// the bytes the signer reads: poppler finds them to be the whole document,
// and the signature valid for them.
TEST(SignedPdf, SignedByOpensslPopplerFindsTheWholeDocumentSignedAndTheSignatureValid) {
  const test::TempDir folder;
  const QString key = QString::fromStdString(folder / "key.pem"), cert = QString::fromStdString(folder / "cert.pem");
  runTool("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-subj",
                      "/CN=Test signer", "-days", "1"});
  const Signing signing{8192, "Seal", [&](data::PlacedFile& file, const SignatureSlot& slot) {
                          const std::size_t end = slot.contentsAt + slot.contentsLength;
                          std::string before, after;
                          EXPECT_TRUE(file.readAt(0, slot.contentsAt, before));
                          EXPECT_TRUE(file.readAt(end, slot.fileSize - end, after));
                          test::writeFile(folder / "signed.bin", before + after);
                          runTool("openssl",
                                  {"cms", "-sign", "-binary", "-cades", "-md", "sha256", "-nosmimecap", "-outform",
                                   "DER", "-in", QString::fromStdString(folder / "signed.bin"), "-signer", cert,
                                   "-inkey", key, "-out", QString::fromStdString(folder / "signature.der")});
                          const std::string der = readFile(folder / "signature.der");
                          EXPECT_FALSE(der.empty());
                          EXPECT_LE(2 * der.size(), slot.contentsLength - 2);
                          return der;
                        }};
  const std::string path = folder / "signed.pdf";
  writePdf(pagesWithSeals({kLow, kHigh}), path, {.signing = &signing});
  const QString report = runTool("pdfsig", {QString::fromStdString(path)});
  EXPECT_TRUE(report.contains("Signature Field Name: Signature1")) << report.toStdString();
  EXPECT_TRUE(report.contains("Signature Type: ETSI.CAdES.detached")) << report.toStdString();
  EXPECT_TRUE(report.contains("Total document signed")) << report.toStdString();
  EXPECT_TRUE(report.contains("Signature Validation: Signature is Valid.")) << report.toStdString();
}

// The pages rendered by poppler, page by page.
std::vector<QImage> rendered(const std::string& pdf, const std::string& folder) {
  runTool("pdftoppm", {"-r", "50", "-png", QString::fromStdString(pdf), QString::fromStdString(folder + "/page")});
  std::vector<QImage> pages;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList({"page-*.png"}, QDir::Files, QDir::Name))
    pages.push_back(QImage(QString::fromStdString(folder) + "/" + name).convertToFormat(QImage::Format_RGB32));
  return pages;
}

TEST(SignedPdf, PagesLookTheSameSignedAsUnsigned) {
  PageStore store = pagesWithSeals({kLow, kHigh});
  QImage image(193, 120, QImage::Format_RGB32);
  image.fill(qRgb(200, 30, 30));
  Item seal = store.pages[1].items.back();
  seal.kind = ElementKind::Picture;
  seal.picture = Picture::fromJpeg(test::jpegOf(image, 90));
  seal.pictureX = seal.x, seal.pictureY = seal.y;
  store.pages[1].items.back() = seal;

  const test::TempDir folder;
  FakeSigner signer;
  const Signing signing = signer.signing("Seal");
  writePdf(store, folder / "unsigned.pdf");
  writePdf(store, folder / "signed.pdf", {.signing = &signing});
  const std::vector<QImage> unsigned_ = rendered(folder / "unsigned.pdf", folder.folder("unsigned"));
  const std::vector<QImage> signed_ = rendered(folder / "signed.pdf", folder.folder("signed"));
  ASSERT_EQ(unsigned_.size(), 2u);
  ASSERT_EQ(signed_.size(), 2u);
  // The seal is drawn: the picture's red in the middle of the last page's box.
  const QColor middle = unsigned_[1].pixelColor(static_cast<int>((kHigh.x + kHigh.w / 2) * 50 / 96),
                                                static_cast<int>((kHigh.y + kHigh.h / 2) * 50 / 96));
  EXPECT_GT(middle.red(), 150);
  EXPECT_LT(middle.green(), 80);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(signed_[i] == unsigned_[i]) << "page " << i + 1;
}

}  // namespace
}  // namespace bp::pdf
