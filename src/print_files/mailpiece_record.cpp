#include "print_files/mailpiece_record.h"

#include "pdf/syntax_writer.h"
#include "text/codec.h"

namespace bp::print_files {

namespace {

std::string textOf(const pdf::PdfObjects& objects, const QString& text) { return objects.text(text.toStdU16String()); }

}  // namespace

std::string mailpieceLeaf(const pdf::PdfObjects& objects, const Mailpiece& piece, const PlacedPiece& placed, int parent,
                          int start, int end) {
  std::string out;
  pdf::syntax::Writer leaf(out);
  leaf.open().name("Type").name("DPart").name("Parent").reference(parent).name("Start").reference(start);
  leaf.name("End").reference(end).name("DPM").open();
  // A path is UTF-8 on Linux, or else the bill data's GB bytes.
  leaf.name("DataFile").string(textOf(objects, text::displayText(piece.dataFile)));
  leaf.name("Kind").string(textOf(objects, QString::fromStdString(piece.kind)));
  leaf.name("Account").string(textOf(objects, text::toUnicode(piece.account)));
  leaf.name("Postcode").string(textOf(objects, text::toUnicode(piece.postcode)));
  leaf.name("Recipient").string(textOf(objects, text::toUnicode(piece.recipient)));
  leaf.name("Pages").number(placed.pages).name("Sheets").number(placed.sheets).name("Sequence").number(piece.sequence);
  return leaf.close().close().text();
}

}  // namespace bp::print_files
