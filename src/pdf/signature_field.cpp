#include "pdf/signature_field.h"

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "pdf/page_content.h"
#include "pdf/pdf_bytes.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

using syntax::Writer;

namespace {

// "[0 a b c" padded with spaces to the room for three numbers of any size,
// then "]": written first with zeros, then over them with the real values.
std::string byteRange(std::size_t signedBefore, std::size_t signedFrom, std::size_t signedAfter) {
  constexpr std::size_t kRoom = 3 + 3 * 20 + 2;  // "[0 ", three numbers of up to 20 digits, their spaces
  std::string out = "[0 " + std::to_string(signedBefore) + " " + std::to_string(signedFrom) + " " +
                    std::to_string(signedAfter);
  out.resize(kRoom, ' ');
  return out + "]";
}

void writeArray(Writer& out, std::initializer_list<double> values) {
  out.openArray();
  for (const double value : values) out.number(value);
  out.closeArray();
}

}  // namespace

SignatureField::SignatureField(PdfObjects& objects, const Signing& signing)
    : objects_(objects), signing_(signing), field_(objects.add()) {}

void SignatureField::pageAdded(const engine::Page& page) {
  x_ = y_ = w_ = h_ = 0;
  if (signing_.overItem.empty()) return;
  for (const engine::Item& item : page.items) {
    if (item.name != signing_.overItem) continue;
    x_ = item.x * kPointsPerPx;
    y_ = kA4HeightPoints - (item.y + item.h) * kPointsPerPx;
    w_ = item.w * kPointsPerPx;
    h_ = item.h * kPointsPerPx;
    return;
  }
}

// Annotations are visited in the order of the structure.
void SignatureField::pageEntries(Writer& page) const {
  page.name("Annots").openArray().reference(field_).closeArray().name("Tabs").name("S");
}

void SignatureField::catalogEntries(Writer& catalog) const {
  catalog.name("AcroForm").open().name("Fields").openArray().reference(field_).closeArray();
  catalog.name("SigFlags").number(3).close();
}

// The CAdES signature of a file that is older than PDF 2.0 is declared by the
// ETSI extension (ESIC) to PDF 1.7.
void SignatureField::extension(Writer& extensions) const {
  extensions.name("ESIC").open().name("BaseVersion").name("1.7").name("ExtensionLevel").number(2).close();
}

void SignatureField::write(int lastPage, const std::string& date, int structParent) {
  // The widget's appearance draws nothing: the pages look as they do unsigned.
  const int appearance = objects_.add();
  std::string dictionary;
  Writer form(dictionary);
  form.name("Type").name("XObject").name("Subtype").name("Form").name("BBox");
  writeArray(form, {0, 0, w_, h_});
  objects_.stream(appearance, form.raw(" ").text(), "");

  const int value = objects_.add();
  std::string widget;
  Writer field(widget);
  field.open().name("Type").name("Annot").name("Subtype").name("Widget").name("FT").name("Sig");
  field.name("T").string(objects_.literal("Signature1")).name("TU").string(objects_.text(u"登记机构电子签名"));
  field.name("V").reference(value).name("F").number(4).name("Rect");
  writeArray(field, {x_, y_, x_ + w_, y_ + h_});
  if (lastPage > 0) field.name("P").reference(lastPage).name("StructParent").number(structParent);
  field.name("AP").open().name("N").reference(appearance).close().close();
  objects_.object(field_, widget);

  // /Contents is the one string of an encrypted file that stays in the clear:
  // a reader takes the signature from the bytes as they are.
  std::string body = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached /ByteRange ";
  const std::size_t byteRangeAt = body.size();
  body += byteRange(0, 0, 0) + " /Contents ";
  const std::size_t contentsAt = body.size();
  body += "<" + std::string(2 * signing_.signatureBytes, '0') + "> /M " + objects_.topLiteral(date) + " >>";
  const std::size_t bodyAt = objects_.topLevelObject(value, body);
  byteRangeAt_ = bodyAt + byteRangeAt;
  contentsAt_ = bodyAt + contentsAt;
}

void SignatureField::sign(data::PlacedFile& file, std::size_t fileSize) const {
  const SignatureSlot slot{contentsAt_, 2 * signing_.signatureBytes + 2, fileSize};
  const std::size_t after = slot.contentsAt + slot.contentsLength;
  if (!file.complete() || !file.writeAt(byteRangeAt_, byteRange(slot.contentsAt, after, fileSize - after)))
    throw data::Failure(data::withSystemReason("Cannot write PDF file " + file.path(), file.error()));
  const std::string signature = signing_.sign(file, slot);
  const auto fail = [&file](const std::string& why) {
    throw data::Failure("Cannot sign the document " + file.path() + ": " + why);
  };
  if (2 * signature.size() > slot.contentsLength - 2) fail("the signature is larger than the room kept for it");
  // The digits follow the '<'; the zeros after them are padding that DER readers ignore.
  std::string hex;
  syntax::appendHex(hex, signature);
  if (!file.writeAt(slot.contentsAt + 1, hex)) fail(data::withSystemReason("it cannot be written", file.error()));
}

}  // namespace bp::pdf
