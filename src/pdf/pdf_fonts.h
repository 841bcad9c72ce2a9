// The fonts of a PDF, written at its end once the pages have used all the
// glyphs they need. Each embedded face (one with a subset) becomes a Type0
// font with Identity-H encoding, its CIDs the face's own glyph numbers: its
// CID font with the glyph widths and the map from CIDs to the subset's glyph
// numbers, the font descriptor, the subset's TrueType file and a ToUnicode map
// for extracting the text.
#pragma once
#include <string>

#include "pdf/pdf_faces.h"
#include "pdf/pdf_objects.h"

namespace bp::pdf {

// Writes the objects of every embedded face, each under the face's own number.
void writeFonts(PdfObjects& objects, PdfFaces& faces);

// The entries of the resources' /Font dictionary (" /F5 5 0 R ...").
std::string fontResources(const PdfFaces& faces);

}  // namespace bp::pdf
