// A mailpiece's record in a print file's document part hierarchy: the leaf
// DPart naming its first and last page, with the mailpiece's data as its
// /DPM: /DataFile, /Kind, /Account, /Postcode, /Recipient (text strings),
// /Pages, /Sheets, /Sequence (integers).
#pragma once
#include <string>

#include "pdf/pdf_objects.h"
#include "print_files/print_file.h"

namespace bp::print_files {

// The leaf's dictionary, under the part `parent`, from page object `start` to `end`.
std::string mailpieceLeaf(const pdf::PdfObjects& objects, const Mailpiece& piece, const PlacedPiece& placed, int parent,
                          int start, int end);

}  // namespace bp::print_files
