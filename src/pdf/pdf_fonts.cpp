#include "pdf/pdf_fonts.h"

#include "pdf/pdf_bytes.h"

namespace bp::pdf {

using syntax::reference;

namespace {

// The fonts are written for every job, a subset of their own: speed over size.
constexpr int kFontLevel = 1;

// A subset's name carries a tag of six capitals of its own, made of its object number.
std::string subsetName(const PdfFace& face) {
  std::string name;
  for (int n = face.object, i = 0; i < 6; ++i, n /= 26) name += static_cast<char>('A' + n % 26);
  const std::string& postscript = face.subset->postscriptName();
  return name + '+' + (postscript.empty() ? std::string("Font") : postscript);
}

std::string cidFont(const std::string& name, const FontSubset& subset, int descriptor) {
  std::string out = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                    reference(descriptor) + " /CIDToGIDMap /Identity /W [0 [";
  for (int g = 0; g < subset.glyphCount(); ++g) {
    syntax::appendNumber(out, subset.advance(static_cast<std::uint16_t>(g)));
    out += ' ';
  }
  return out + "]] >>";
}

std::string descriptor(const std::string& name, const FontSubset& subset, int fontFile) {
  std::string out = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
  for (int i = 0; i < 4; ++i) {
    syntax::appendNumber(out, subset.bbox(i));
    out += i < 3 ? " " : "";
  }
  out += "] /ItalicAngle 0 /Ascent ";
  syntax::appendNumber(out, subset.ascent());
  out += " /Descent ";
  syntax::appendNumber(out, subset.descent());
  out += " /CapHeight ";
  syntax::appendNumber(out, subset.ascent());
  out += " /StemV ";
  syntax::appendNumber(out, subset.stemV());
  return out + " /FontFile2 " + reference(fontFile) + " >>";
}

// The text of each glyph of the subset, a hundred glyphs a block.
std::string toUnicode(const std::map<std::uint16_t, std::u16string>& unicode) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto it = unicode.begin();
  while (it != unicode.end()) {
    std::string block;
    int count = 0;
    for (; it != unicode.end() && count < 100; ++it, ++count) {
      block += '<';
      syntax::appendHex16(block, it->first);
      block += "> <";
      for (const char16_t u : it->second) syntax::appendHex16(block, u);
      block += ">\n";
    }
    cmap += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
  }
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void writeFace(PdfObjects& objects, PdfFace& face) {
  FontSubset& subset = *face.subset;
  const std::string program = subset.build();
  const std::string name = subsetName(face);
  const int cid = objects.add(), fontDescriptor = objects.add(), fontFile = objects.add(), cmap = objects.add();
  objects.object(face.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                  " /Encoding /Identity-H /DescendantFonts [" + reference(cid) + "] /ToUnicode " +
                                  reference(cmap) + " >>");
  objects.object(cid, cidFont(name, subset, fontDescriptor));
  objects.object(fontDescriptor, descriptor(name, subset, fontFile));
  objects.deflated(fontFile, "/Length1 " + std::to_string(program.size()) + ' ', program, kFontLevel);
  objects.deflated(cmap, "", toUnicode(face.unicode), kFontLevel);
}

}  // namespace

void writeFonts(PdfObjects& objects, PdfFaces& faces) {
  for (const auto& face : faces.faces())
    if (face->subset) writeFace(objects, *face);
}

std::string fontResources(const PdfFaces& faces) {
  std::string out;
  for (const auto& face : faces.faces())
    if (face->subset) out += " /" + face->resource + ' ' + reference(face->object);
  return out;
}

}  // namespace bp::pdf
