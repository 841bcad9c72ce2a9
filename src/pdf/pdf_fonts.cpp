#include "pdf/pdf_fonts.h"

#include <array>
#include <vector>

#include "pdf/font_subset.h"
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
  const std::string& postscript = face.file->postscriptName();
  return name + '+' + (postscript.empty() ? std::string("Font") : postscript);
}

// The widths of the glyphs used, in ranges of one width ("first last width"):
// a range may span glyph numbers no page uses, which are never shown.
std::string cidFont(const PdfObjects& objects, const std::string& name, const FontFile& file,
                    const std::vector<std::uint32_t>& glyphs, int descriptor, int cidToGidMap) {
  std::string out = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name + " /CIDSystemInfo << /Registry " +
                    objects.literal("Adobe") + " /Ordering " + objects.literal("Identity") +
                    " /Supplement 0 >> /FontDescriptor " +
                    reference(descriptor) + " /CIDToGIDMap " + reference(cidToGidMap) + " /W [";
  for (std::size_t i = 0; i < glyphs.size();) {
    const double width = file.advance(glyphs[i]);
    std::size_t last = i;
    while (last + 1 < glyphs.size() && file.advance(glyphs[last + 1]) == width) ++last;
    out += std::to_string(glyphs[i]) + ' ' + std::to_string(glyphs[last]) + ' ';
    syntax::appendNumber(out, width);
    out += last + 1 < glyphs.size() ? " " : "";
    i = last + 1;
  }
  return out + "] >>";
}

std::string descriptor(const std::string& name, const FontFile& file, const std::vector<std::uint32_t>& glyphs,
                       int fontFile) {
  std::string out = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
  const std::array<double, 4> box = file.box(glyphs);
  for (int i = 0; i < 4; ++i) {
    syntax::appendNumber(out, box[static_cast<std::size_t>(i)]);
    out += i < 3 ? " " : "";
  }
  out += "] /ItalicAngle 0 /Ascent ";
  syntax::appendNumber(out, file.ascent());
  out += " /Descent ";
  syntax::appendNumber(out, file.descent());
  out += " /CapHeight ";
  syntax::appendNumber(out, file.ascent());
  out += " /StemV ";
  syntax::appendNumber(out, file.stemV());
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
  const FontFile& file = *face.file;
  std::vector<std::uint32_t> glyphs;  // ascending
  for (const auto& used : face.unicode) glyphs.push_back(used.first);
  const FontSubset subset = fontSubset(file, glyphs);
  const std::string name = subsetName(face);
  const int cid = objects.add(), fontDescriptor = objects.add(), fontFile = objects.add(), cmap = objects.add(),
            cidToGid = objects.add();
  objects.object(face.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                  " /Encoding /Identity-H /DescendantFonts [" + reference(cid) + "] /ToUnicode " +
                                  reference(cmap) + " >>");
  objects.object(cid, cidFont(objects, name, file, glyphs, fontDescriptor, cidToGid));
  objects.object(fontDescriptor, descriptor(name, file, glyphs, fontFile));
  objects.deflated(fontFile, "/Length1 " + std::to_string(subset.file.size()) + ' ', subset.file, kFontLevel);
  objects.deflated(cmap, "", toUnicode(face.unicode), kFontLevel);
  objects.deflated(cidToGid, "", subset.cidToGidMap, kFontLevel);
}

}  // namespace

void writeFonts(PdfObjects& objects, PdfFaces& faces) {
  for (const auto& face : faces.faces())
    if (face->file) writeFace(objects, *face);
}

std::string fontResources(const PdfFaces& faces) {
  std::string out;
  for (const auto& face : faces.faces())
    if (face->file) out += " /" + face->resource + ' ' + reference(face->object);
  return out;
}

}  // namespace bp::pdf
