#include "pdf/pdf_fonts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdf/fixed_fonts.h"
#include "pdf/font_subset.h"
#include "pdf/pdf_bytes.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

using syntax::Writer;

namespace {

// The widths of the codes used (ascending, each naming glyphs[i]), in ranges
// of one width ("first last width"): a range may span codes no page uses,
// which are never shown.
std::string widths(const FontFile& file, const std::vector<std::uint32_t>& codes,
                   const std::vector<std::uint32_t>& glyphs) {
  std::string out;
  Writer ranges(out);
  for (std::size_t i = 0; i < codes.size();) {
    const double width = file.advance(glyphs[i]);
    std::size_t last = i;
    while (last + 1 < codes.size() && file.advance(glyphs[last + 1]) == width) ++last;
    ranges.number(codes[i]).number(codes[last]).number(width);
    i = last + 1;
  }
  return out;
}

std::string cidFont(const PdfObjects& objects, const FontParts& parts, int descriptor, int cidToGidMap) {
  std::string out;
  Writer font(out);
  font.open().name("Type").name("Font").name("Subtype").name("CIDFontType2").name("BaseFont").name(parts.name);
  font.name("CIDSystemInfo").open().name("Registry").string(objects.literal("Adobe"));
  font.name("Ordering").string(objects.literal("Identity")).name("Supplement").number(0).close();
  font.name("FontDescriptor").reference(descriptor).name("CIDToGIDMap").reference(cidToGidMap);
  font.name("W").openArray().raw(parts.widths).closeArray().close();
  return out;
}

// The descriptor's entries up to its font file, which the file's object names.
std::string descriptor(const std::string& name, const FontFile& file, const std::vector<std::uint32_t>& glyphs) {
  std::string out;
  Writer entries(out);
  entries.open().name("Type").name("FontDescriptor").name("FontName").name(name).name("Flags").number(4);
  entries.name("FontBBox").openArray();
  for (const double edge : file.box(glyphs)) entries.number(edge);
  entries.closeArray().name("ItalicAngle").number(0).name("Ascent").number(file.ascent());
  entries.name("Descent").number(file.descent()).name("CapHeight").number(file.ascent());
  entries.name("StemV").number(file.stemV());
  return out;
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

void writeFont(PdfObjects& objects, int number, const FontParts& parts) {
  const int cid = objects.add(), fontDescriptor = objects.add(), fontFile = objects.add(), cmap = objects.add(),
            cidToGid = objects.add();
  std::string body;
  Writer font(body);
  font.open().name("Type").name("Font").name("Subtype").name("Type0").name("BaseFont").name(parts.name);
  font.name("Encoding").name("Identity-H").name("DescendantFonts").openArray().reference(cid).closeArray();
  objects.object(number, font.name("ToUnicode").reference(cmap).close().text());
  objects.object(cid, cidFont(objects, parts, fontDescriptor, cidToGid));
  body.clear();
  objects.object(fontDescriptor, font.raw(parts.descriptor).name("FontFile2").reference(fontFile).close().text());
  body.clear();
  font.name("Length1").number(parts.fileLength).name("Filter").name("FlateDecode").raw(" ");
  objects.stream(fontFile, body, parts.file);
  objects.stream(cmap, "/Filter /FlateDecode ", parts.toUnicode);
  objects.stream(cidToGid, "/Filter /FlateDecode ", parts.cidToGidMap);
}

}  // namespace

std::string subsetName(std::uint32_t tag, const FontFile& file) {
  std::string name;
  for (int i = 0; i < 6; ++i, tag /= 26) name += static_cast<char>('A' + tag % 26);
  const std::string& postscript = file.postscriptName();
  return name + '+' + (postscript.empty() ? std::string("Font") : postscript);
}

FontParts fontParts(const FontFile& file, const std::map<std::uint16_t, std::u16string>& unicode,
                    const std::string& name, int level, const std::vector<std::uint32_t>& glyphOfCode) {
  std::vector<std::uint32_t> codes, glyphs;  // codes ascending, each with its glyph
  for (const auto& used : unicode) {
    codes.push_back(used.first);
    glyphs.push_back(glyphOfCode.empty() ? used.first : glyphOfCode[used.first]);
  }
  std::vector<std::uint32_t> cut = glyphs;
  std::sort(cut.begin(), cut.end());
  FontSubset subset = fontSubset(file, cut);
  if (!glyphOfCode.empty()) {
    // The subset's map is by glyph: the font's is by code.
    std::string byCode(std::size_t{2} * (codes.empty() ? 1 : codes.back() + 1), '\0');
    for (std::size_t i = 0; i < codes.size(); ++i) {
      byCode[std::size_t{2} * codes[i]] = subset.cidToGidMap[std::size_t{2} * glyphs[i]];
      byCode[std::size_t{2} * codes[i] + 1] = subset.cidToGidMap[std::size_t{2} * glyphs[i] + 1];
    }
    subset.cidToGidMap = std::move(byCode);
  }
  FontParts parts;
  parts.name = name;
  parts.widths = widths(file, codes, glyphs);
  parts.descriptor = descriptor(name, file, cut);
  parts.fileLength = subset.file.size();
  parts.file = syntax::deflate(subset.file, level);
  parts.toUnicode = syntax::deflate(toUnicode(unicode), level);
  parts.cidToGidMap = syntax::deflate(subset.cidToGidMap, level);
  return parts;
}

// A face's own font holds the glyphs its pages draw that are not among the
// fixed ones; its subset's tag is made of its object number.
void writeFonts(PdfObjects& objects, PdfFaces& faces) {
  for (const auto& face : faces.faces()) {
    if (!face->file) continue;
    if (face->fixedObject) writeFont(objects, face->fixedObject, face->fixed->parts);
    if (face->object)
      writeFont(objects, face->object,
                fontParts(*face->file, face->unicode, subsetName(static_cast<std::uint32_t>(face->object), *face->file),
                          kDocumentFontLevel, face->glyphOfCode));
  }
}

void writeFontResources(const PdfFaces& faces, Writer& fonts) {
  for (const auto& face : faces.faces()) {
    if (!face->file) continue;
    if (face->fixedObject) fonts.name(face->fixedResource).reference(face->fixedObject);
    if (face->object) fonts.name(face->resource).reference(face->object);
  }
}

}  // namespace bp::pdf
