#include "pdf/fixed_fonts.h"

#include "text/chars.h"

namespace bp::pdf {

namespace {

// A subset's tag made of its glyphs (FNV-1a): the same for the same glyphs.
std::uint32_t tagOf(const std::map<std::uint16_t, std::u16string>& unicode) {
  std::uint32_t hash = 2166136261u;
  for (const auto& used : unicode) hash = (hash ^ used.first) * 16777619u;
  return hash;
}

}  // namespace

FixedFonts::FixedFonts(const engine::PageStore& pages) {
  int objects = 0;
  PdfFaces found([&objects] { return ++objects; });
  for (const engine::Page& page : pages.pages)
    for (const engine::Item& item : page.items)
      for (const engine::TextLine& line : item.lines)
        for (std::size_t i = 0; i < line.text.size();) {
          const std::size_t n = text::gbCharLength(line.text, i);
          found.glyphs(line.font, std::string_view(line.text).substr(i, n));
          i += n;
        }
  for (const auto& face : found.faces()) {
    if (!face->file || face->unicode.empty()) continue;
    FixedFace& fixed = faces_[face->file];
    fixed.glyphs.assign(static_cast<std::size_t>(face->unicode.rbegin()->first) + 1, false);
    for (const auto& used : face->unicode) fixed.glyphs[used.first] = true;
    fixed.parts = fontParts(*face->file, face->unicode, subsetName(tagOf(face->unicode), *face->file), kFixedFontLevel);
  }
}

const FixedFace* FixedFonts::face(const FontFile& file) const {
  const auto found = faces_.find(&file);
  return found == faces_.end() ? nullptr : &found->second;
}

}  // namespace bp::pdf
