#include "pdf/font_subset.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "pdf/font_bytes.h"

namespace bp::pdf {

namespace {

using font_bytes::s16;
using font_bytes::u16;
using font_bytes::u32;

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 8 & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

void set16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v >> 8 & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}

void set32(std::string& s, std::size_t at, std::uint32_t v) {
  set16(s, at, v >> 16);
  set16(s, at + 2, v & 0xFFFF);
}

std::uint32_t checksum(std::string_view data) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t whole = data.size() / 4 * 4;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < whole; i += 4)
    sum += static_cast<std::uint32_t>(p[i]) << 24 | static_cast<std::uint32_t>(p[i + 1]) << 16 |
           static_cast<std::uint32_t>(p[i + 2]) << 8 | p[i + 3];
  std::uint32_t last = 0;  // the tail, padded with zeros
  for (std::size_t i = whole; i < data.size(); ++i) last |= static_cast<std::uint32_t>(p[i]) << (24 - 8 * (i - whole));
  return sum + last;
}

// The PostScript name (name id 6) of the face, or "" when it has none.
std::string postscriptNameOf(std::string_view name) {
  const std::uint32_t count = u16(name, 2), strings = u16(name, 4);
  std::string mac;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t rec = 6 + 12 * i;
    const std::uint32_t platform = u16(name, rec), id = u16(name, rec + 6);
    const std::uint32_t length = u16(name, rec + 8), offset = u16(name, rec + 10);
    if (id != 6) continue;
    const std::size_t start = strings + offset;
    if (start + length > name.size()) continue;
    std::string text;
    if (platform == 3 || platform == 0) {
      for (std::size_t k = 0; k + 1 < length; k += 2) {
        const std::uint32_t c = u16(name, start + k);
        if (c > 0x20 && c < 0x7F) text += static_cast<char>(c);
      }
      if (!text.empty()) return text;
    } else if (platform == 1) {
      for (std::size_t k = 0; k < length; ++k) {
        const char c = name[start + k];
        if (c > 0x20 && c < 0x7F) mac += c;
      }
    }
  }
  return mac;
}

}  // namespace

FontSubset::FontSubset(std::function<std::string_view(const char*)> table) : table_(std::move(table)) {
  head_ = table_("head");
  hhea_ = table_("hhea");
  maxp_ = table_("maxp");
  hmtx_ = table_("hmtx");
  post_ = table_("post");
  if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || table_("loca").empty() ||
      table_("glyf").empty())
    throw std::runtime_error("font has no TrueType outlines");
  unitsPerEm_ = static_cast<int>(u16(head_, 18));
  if (unitsPerEm_ <= 0) unitsPerEm_ = 1000;
  for (int i = 0; i < 4; ++i) bbox_[i] = s16(head_, 36 + 2 * static_cast<std::size_t>(i));
  bold_ = (u16(head_, 44) & 1) != 0;
  longLoca_ = s16(head_, 50) == 1;
  ascender_ = s16(hhea_, 4);
  descender_ = s16(hhea_, 6);
  numHMetrics_ = static_cast<int>(u16(hhea_, 34));
  numGlyphs_ = static_cast<int>(u16(maxp_, 4));
  underlineThickness_ = s16(post_, 10);
  const std::string_view os2 = table_("OS/2");
  if (os2.size() >= 6 && u16(os2, 4) >= 600) bold_ = true;
  postscriptName_ = postscriptNameOf(table_("name"));
  glyph(0);  // .notdef comes first
}

std::uint16_t FontSubset::glyph(std::uint32_t original) {
  if (original >= static_cast<std::uint32_t>(numGlyphs_)) original = 0;
  const auto found = numbers_.find(original);
  if (found != numbers_.end()) return found->second;
  const auto number = static_cast<std::uint16_t>(glyphs_.size());
  glyphs_.push_back(original);
  numbers_.emplace(original, number);
  return number;
}

double FontSubset::advance(std::uint16_t g) const {
  const std::uint32_t original = glyphs_.at(g);
  if (numHMetrics_ <= 0) return 0;
  const std::uint32_t index = std::min<std::uint32_t>(original, static_cast<std::uint32_t>(numHMetrics_ - 1));
  return scaled(u16(hmtx_, 4 * index));
}

std::string_view FontSubset::glyphData(std::uint32_t original) const {
  std::size_t start = 0, end = 0;
  if (longLoca_) {
    start = u32(loca_, 4 * original);
    end = u32(loca_, 4 * original + 4);
  } else {
    start = 2 * static_cast<std::size_t>(u16(loca_, 2 * original));
    end = 2 * static_cast<std::size_t>(u16(loca_, 2 * original + 2));
  }
  if (end <= start || end > glyf_.size()) return {};
  return glyf_.substr(start, end - start);
}

std::string FontSubset::build() {
  loca_ = table_("loca");
  glyf_ = table_("glyf");

  // Composite glyphs pull in their components (which may add more glyphs: the
  // list grows while it is walked). Their component numbers are rewritten.
  std::vector<std::string> outlines;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    std::string data(glyphData(glyphs_[i]));
    const auto at16 = [&data](std::size_t at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at]) << 8 | static_cast<unsigned char>(data[at + 1]));
    };
    if (data.size() >= 10 && static_cast<std::int16_t>(at16(0)) < 0) {
      for (std::size_t at = 10; at + 4 <= data.size();) {
        const std::uint32_t flags = at16(at);
        set16(data, at + 2, glyph(at16(at + 2)));
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008) at += 2;
        else if (flags & 0x0040) at += 4;
        else if (flags & 0x0080) at += 8;
        if (!(flags & 0x0020)) break;
      }
    }
    while (data.size() % 4) data += '\0';
    outlines.push_back(std::move(data));
  }

  const auto count = static_cast<std::uint32_t>(glyphs_.size());
  std::map<std::string, std::string> tables;
  std::string& glyf = tables["glyf"];
  std::string& loca = tables["loca"];
  for (const std::string& o : outlines) {
    put32(loca, static_cast<std::uint32_t>(glyf.size()));
    glyf += o;
  }
  put32(loca, static_cast<std::uint32_t>(glyf.size()));

  std::string& hmtx = tables["hmtx"];
  for (const std::uint32_t original : glyphs_) {
    const std::uint32_t last = static_cast<std::uint32_t>(std::max(numHMetrics_, 1) - 1);
    const std::uint32_t advance = u16(hmtx_, 4 * std::min(original, last));
    const std::uint32_t lsb = original < static_cast<std::uint32_t>(numHMetrics_)
                                  ? u16(hmtx_, 4 * original + 2)
                                  : u16(hmtx_, 4 * static_cast<std::size_t>(numHMetrics_) + 2 * (original - last - 1));
    put16(hmtx, advance);
    put16(hmtx, lsb);
  }

  std::string head(head_);
  set32(head, 8, 0);       // checkSumAdjustment, set below
  set16(head, 50, 1);      // long offsets in loca
  tables["head"] = head;
  std::string hhea(hhea_);
  set16(hhea, 34, count);  // every glyph has its own metrics
  tables["hhea"] = hhea;
  std::string maxp(maxp_);
  set16(maxp, 4, count);
  tables["maxp"] = maxp;
  if (post_.size() >= 32) {
    std::string post(post_.substr(0, 32));
    set32(post, 0, 0x00030000);  // no glyph names
    tables["post"] = post;
  }
  for (const char* tag : {"cvt ", "fpgm", "prep", "OS/2"}) {
    const std::string_view t = table_(tag);
    if (!t.empty()) tables[tag] = std::string(t);
  }

  // The file: offset table, table records (sorted by tag), then the tables.
  const auto numTables = static_cast<std::uint32_t>(tables.size());
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= numTables) power *= 2, ++log2;
  std::string file;
  std::size_t total = 12 + 16 * static_cast<std::size_t>(numTables);
  for (const auto& entry : tables) total += (entry.second.size() + 3) / 4 * 4;
  file.reserve(total);
  put32(file, 0x00010000);
  put16(file, numTables);
  put16(file, power * 16);
  put16(file, log2);
  put16(file, numTables * 16 - power * 16);
  std::size_t offset = 12 + 16 * static_cast<std::size_t>(numTables);
  std::size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    file += tag;
    put32(file, checksum(data));
    put32(file, static_cast<std::uint32_t>(offset));
    put32(file, static_cast<std::uint32_t>(data.size()));
    if (tag == "head") headAt = offset;
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    file += data;
    while (file.size() % 4) file += '\0';
  }
  set32(file, headAt + 8, 0xB1B0AFBAu - checksum(file));
  return file;
}

}  // namespace bp::pdf
