#include "pdf/pdf_objects.h"

#include <cstdio>

#include "pdf/pdf_bytes.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

namespace {

constexpr std::size_t kPieceBytes = 1 << 20;
// An object stream is closed at this many objects or bytes, whichever comes first.
constexpr std::size_t kPackedObjects = 500, kPackedBytes = 256 << 10;
constexpr int kPackedLevel = 1;

}  // namespace

PdfObjects::PdfObjects(std::function<void(std::string_view)> write, std::string_view version)
    : write_(std::move(write)),
      // The second line marks the file as holding 8-bit data.
      out_("%PDF-" + std::string(version) + "\n%\xE2\xE3\xCF\xD3\n"),
      locations_(1) {}

int PdfObjects::add() {
  locations_.emplace_back();
  return static_cast<int>(locations_.size()) - 1;
}

void PdfObjects::begin(int number) {
  locations_[static_cast<std::size_t>(number)] = {offset(), 0, 0};
  out_ += std::to_string(number);
  out_ += " 0 obj\n";
}

void PdfObjects::end() {
  out_ += "\nendobj\n";
  if (out_.size() >= kPieceBytes) flush();
}

void PdfObjects::object(int number, std::string_view body) {
  if (!packing_) {
    topLevelObject(number, body);
    return;
  }
  packed_.push_back({number, packedBodies_.size()});
  packedBodies_ += body;
  packedBodies_ += '\n';
  if (packed_.size() >= kPackedObjects || packedBodies_.size() >= kPackedBytes) writePacked();
}

// The objects packed so far as one object stream: the numbers and offsets
// of its objects, then their bodies.
void PdfObjects::writePacked() {
  if (packed_.empty()) return;
  const int stream = add();
  std::string data;
  syntax::Writer head(data);
  for (std::size_t i = 0; i < packed_.size(); ++i) {
    head.number(packed_[i].number).number(packed_[i].start);
    locations_[static_cast<std::size_t>(packed_[i].number)] = {0, stream, static_cast<int>(i)};
  }
  data += '\n';
  const std::size_t first = data.size();
  data += packedBodies_;
  std::string dictionary;
  syntax::Writer(dictionary).name("Type").name("ObjStm").name("N").number(packed_.size());
  syntax::Writer(dictionary).name("First").number(first).raw(" ");
  deflated(stream, dictionary, data, kPackedLevel);
  packed_.clear();
  packedBodies_.clear();
}

std::size_t PdfObjects::topLevelObject(int number, std::string_view body) {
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
  if (!encrypt_ || packing_) return "(" + std::string(ascii) + ")";
  return hexOf(encrypt_, ascii);
}

std::string PdfObjects::topLiteral(std::string_view ascii) const {
  if (!encrypt_) return "(" + std::string(ascii) + ")";
  return hexOf(encrypt_, ascii);
}

std::string PdfObjects::text(std::u16string_view utf16) const {
  if (!encrypt_ || packing_) return syntax::textString(utf16);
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
  writePacked();
  if (packing_)
    crossReferenceStream(root, info, trailerEntries);
  else
    crossReferenceTable(root, info, trailerEntries);
  flush();
}

void PdfObjects::crossReferenceTable(int root, int info, const std::string& trailerEntries) {
  const std::size_t table = offset();
  out_ += "xref\n0 " + std::to_string(locations_.size()) + "\n0000000000 65535 f \n";
  char entry[24];
  for (std::size_t i = 1; i < locations_.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(locations_[i].offset));
    out_ += entry;
  }
  syntax::Writer trailer(out_);
  trailer.raw("trailer\n").open().name("Size").number(locations_.size()).name("Root").reference(root);
  trailer.name("Info").reference(info).token(trailerEntries).close();
  trailer.raw("\nstartxref\n").number(table).raw("\n%%EOF\n");
}

// The cross-reference stream (never encrypted): for each number a type (0
// free, 1 at an offset, 2 in an object stream), then the offset or the
// object stream's number, then the generation or the index in the stream,
// in big-endian fields of 1, `wide` and 2 bytes.
void PdfObjects::crossReferenceStream(int root, int info, const std::string& trailerEntries) {
  const int self = add();
  const std::size_t at = offset();
  locations_.back() = {at, 0, 0};
  std::size_t wide = 1;
  while (wide < 8 && (at >> (8 * wide)) != 0) ++wide;
  std::string rows;
  rows.reserve(locations_.size() * (wide + 3));
  const auto field = [&rows](std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = bytes; i-- > 0;) rows += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  for (std::size_t i = 0; i < locations_.size(); ++i) {
    const Location& where = locations_[i];
    if (i == 0) {  // the head of the free list
      field(0, 1);
      field(0, wide);
      field(0xFFFF, 2);
    } else if (where.stream != 0) {
      field(2, 1);
      field(static_cast<std::uint64_t>(where.stream), wide);
      field(static_cast<std::uint64_t>(where.index), 2);
    } else {
      field(1, 1);
      field(where.offset, wide);
      field(0, 2);
    }
  }
  std::string dictionary;
  syntax::Writer entries(dictionary);
  entries.name("Type").name("XRef").name("Size").number(locations_.size()).name("W").openArray().number(1);
  entries.number(wide).number(2).closeArray().name("Root").reference(root).name("Info").reference(info);
  entries.token(trailerEntries).raw(" /Filter /FlateDecode ");
  plainStream(self, dictionary, syntax::deflate(rows, kPackedLevel));
  syntax::Writer(out_).raw("startxref\n").number(at).raw("\n%%EOF\n");
}

void PdfObjects::flush() {
  if (out_.empty()) return;
  write_(out_);
  written_ += out_.size();
  out_.clear();
}

}  // namespace bp::pdf
