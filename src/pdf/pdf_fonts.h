// The fonts of a PDF, written at its end once the pages have used all the
// glyphs they need. Each embedded face (one with a subset) becomes a Type0
// font with Identity-H encoding, its CIDs the face's own glyph numbers: its
// CID font with the glyph widths and the map from CIDs to the subset's glyph
// numbers, the font descriptor, the subset's TrueType file and a ToUnicode map
// for extracting the text. A face whose fixed glyphs (fixed_fonts.h) the
// pages draw has a second font of them, made before the document.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "pdf/font_file.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

// What a font's objects hold that does not depend on the file they go into:
// the subset cut and its streams compressed.
struct FontParts {
  std::string name;                          // "ABCDEF+PostScriptName"
  std::string widths;                        // the /W array's contents
  std::string descriptor;                    // the descriptor's entries up to its font file
  std::size_t fileLength = 0;                // the subset's bytes, uncompressed
  std::string file, toUnicode, cidToGidMap;  // compressed (FlateDecode)
};

// A document's own fonts are cut for every document: speed over size. Fixed
// fonts are made once for many: size over speed.
inline constexpr int kDocumentFontLevel = 1;
inline constexpr int kFixedFontLevel = 9;

// The parts of the font of `unicode`'s codes, each with its text, named
// `name`, compressed at `level`: a code is the face's glyph number, or, with
// `glyphOfCode`, the glyph it names there. Throws data::Failure when the
// subset cannot be cut.
FontParts fontParts(const FontFile& file, const std::map<std::uint16_t, std::u16string>& unicode,
                    const std::string& name, int level, const std::vector<std::uint32_t>& glyphOfCode = {});

// A subset's name: the six capitals of `tag`, then the face's PostScript name.
std::string subsetName(std::uint32_t tag, const FontFile& file);

// Writes the objects of every embedded face, each under the face's own number.
void writeFonts(PdfObjects& objects, PdfFaces& faces);

// The entries of the resources' /Font dictionary ("/F5 5 0 R ...").
void writeFontResources(const PdfFaces& faces, syntax::Writer& fonts);

}  // namespace bp::pdf
