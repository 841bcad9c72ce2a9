#include "pdf/pdf_objects.h"

#include <cstdio>

#include "pdf/pdf_bytes.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

namespace {

constexpr std::size_t kPieceBytes = 1 << 20;

}  // namespace

PdfObjects::PdfObjects(std::function<void(std::string_view)> write, std::string_view version)
    : write_(std::move(write)),
      // The second line marks the file as holding 8-bit data.
      out_("%PDF-" + std::string(version) + "\n%\xE2\xE3\xCF\xD3\n"),
      offsets_(1, 0) {}

int PdfObjects::add() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size()) - 1;
}

void PdfObjects::begin(int number) {
  offsets_[static_cast<std::size_t>(number)] = offset();
  out_ += std::to_string(number);
  out_ += " 0 obj\n";
}

void PdfObjects::end() {
  out_ += "\nendobj\n";
  if (out_.size() >= kPieceBytes) flush();
}

std::size_t PdfObjects::object(int number, std::string_view body) {
  begin(number);
  const std::size_t at = offset();
  out_ += body;
  end();
  return at;
}

namespace {

std::string hexOf(const std::function<void(std::string_view, std::string&)>& encrypt, std::string_view bytes) {
  std::string sealed;
  encrypt(bytes, sealed);
  return syntax::hexString(sealed);
}

}  // namespace

std::string PdfObjects::literal(std::string_view ascii) const {
  if (!encrypt_) return "(" + std::string(ascii) + ")";
  return hexOf(encrypt_, ascii);
}

std::string PdfObjects::text(std::u16string_view utf16) const {
  if (!encrypt_) return syntax::textString(utf16);
  return hexOf(encrypt_, syntax::utf16Bytes(utf16));
}

void PdfObjects::stream(int number, std::string_view dictionary, std::string_view data) {
  if (encrypt_) {
    encrypt_(data, sealed_);
    plainStream(number, dictionary, sealed_);
    return;
  }
  plainStream(number, dictionary, data);
}

void PdfObjects::plainStream(int number, std::string_view dictionary, std::string_view data) {
  begin(number);
  syntax::Writer(out_).raw("<< ").raw(dictionary).name("Length").number(data.size()).close().raw("\nstream\n");
  out_ += data;
  out_ += "\nendstream";
  end();
}

void PdfObjects::deflated(int number, const std::string& dictionary, std::string_view data, int level) {
  stream(number, dictionary + "/Filter /FlateDecode ", syntax::deflate(data, level));
}

void PdfObjects::finish(int root, int info, const std::string& trailerEntries) {
  const std::size_t table = offset();
  out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
  char entry[24];
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
    out_ += entry;
  }
  syntax::Writer trailer(out_);
  trailer.raw("trailer\n").open().name("Size").number(offsets_.size()).name("Root").reference(root);
  trailer.name("Info").reference(info).token(trailerEntries).close();
  trailer.raw("\nstartxref\n").number(table).raw("\n%%EOF\n");
  flush();
}

void PdfObjects::flush() {
  if (out_.empty()) return;
  write_(out_);
  written_ += out_.size();
  out_.clear();
}

}  // namespace bp::pdf
