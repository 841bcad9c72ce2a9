#include "pdf/font_file.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace bp::pdf {

namespace {

hb_tag_t tagOf(const char* tag) { return hb_tag_from_string(tag, 4); }

bool hasTable(hb_face_t* face, const char* tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tagOf(tag));
  const bool has = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return has;
}

bool sameTable(hb_face_t* face, const char* tag, const QByteArray& bytes) {
  hb_blob_t* blob = hb_face_reference_table(face, tagOf(tag));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  const bool same = length == static_cast<unsigned>(bytes.size()) && std::memcmp(data, bytes.constData(), length) == 0;
  hb_blob_destroy(blob);
  return same;
}

double metric(hb_font_t* font, hb_ot_metrics_tag_t tag) {
  hb_position_t value = 0;
  return hb_ot_metrics_get_position(font, tag, &value) ? value : 0;
}

// The underline thickness in font units, the post table's signed 16-bit field
// at byte 10: read here, as HarfBuzz's metrics first index every glyph name of
// the table (a millisecond for the Song face's 27,000 glyphs).
double underlineThickness(hb_face_t* face) {
  hb_blob_t* blob = hb_face_reference_table(face, tagOf("post"));
  unsigned length = 0;
  const auto* post = reinterpret_cast<const unsigned char*>(hb_blob_get_data(blob, &length));
  const double thickness = length >= 12 ? static_cast<std::int16_t>(post[10] << 8 | post[11]) : 0;
  hb_blob_destroy(blob);
  return thickness;
}

std::string postscriptNameOf(hb_face_t* face) {
  char name[128];
  unsigned size = sizeof name;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
  std::string out;
  for (unsigned i = 0; i < size && name[i]; ++i)
    if (name[i] > 0x20 && name[i] < 0x7F) out += name[i];
  return out;
}

// The tables of a face whose file is not found, as Qt reads them: each
// copied once, when first asked for.
struct QtTables {
  QRawFont raw;
  std::map<hb_tag_t, QByteArray> copies;

  static hb_blob_t* table(hb_face_t*, hb_tag_t tag, void* self) {
    auto& copies = static_cast<QtTables*>(self)->copies;
    auto found = copies.find(tag);
    if (found == copies.end()) {
      char name[5] = {};
      hb_tag_to_string(tag, name);
      found = copies.emplace(tag, static_cast<QtTables*>(self)->raw.fontTable(name)).first;
    }
    return hb_blob_create(found->second.constData(), static_cast<unsigned>(found->second.size()),
                          HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  }
  static void forget(void* self) { delete static_cast<QtTables*>(self); }
};

}  // namespace

void FontFile::Release::operator()(hb_face_t* face) const { hb_face_destroy(face); }
void FontFile::Release::operator()(hb_font_t* font) const { hb_font_destroy(font); }

FontFile::FontFile(const QRawFont& raw) {
  // The files fontconfig knows for the family; the one whose header table is
  // the face's own is the face's file.
  const QByteArray head = raw.fontTable("head");
  FcPattern* pattern = FcPatternCreate();
  const QByteArray family = raw.familyName().toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* fonts = head.isEmpty() ? nullptr : FcFontList(nullptr, pattern, objects);
  for (int i = 0; fonts && i < fonts->nfont && !face_; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    open(reinterpret_cast<const char*>(file), static_cast<unsigned>(index) & 0xFFFF, head);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!face_) face_.reset(hb_face_create_for_tables(QtTables::table, new QtTables{raw, {}}, QtTables::forget));

  if (!hasTable(face(), "glyf") || !hasTable(face(), "loca") || !hasTable(face(), "head"))
    throw std::runtime_error("font has no TrueType outlines");
  font_.reset(hb_font_create(face()));  // scaled to font units
  glyphCount_ = static_cast<int>(hb_face_get_glyph_count(face()));
  unitsPerEm_ = static_cast<int>(hb_face_get_upem(face()));
  if (unitsPerEm_ <= 0) unitsPerEm_ = 1000;
  ascent_ = scaled(metric(font_.get(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER));
  descent_ = scaled(metric(font_.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER));
  underline_ = scaled(underlineThickness(face()));
  bold_ = hb_style_get_value(font_.get(), HB_STYLE_TAG_WEIGHT) >= 600;
  postscriptName_ = postscriptNameOf(face());
}

FontFile::~FontFile() = default;

bool FontFile::open(const std::string& file, unsigned index, const QByteArray& head) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());  // mapped, not read
  if (!blob) return false;
  std::unique_ptr<hb_face_t, Release> face(index < hb_face_count(blob) ? hb_face_create(blob, index) : nullptr);
  hb_blob_destroy(blob);  // the face holds its own reference
  if (!face) return false;
  if (!sameTable(face.get(), "head", head)) return false;
  face_ = std::move(face);
  path_ = file;
  return true;
}

double FontFile::advance(std::uint32_t glyph) const { return scaled(hb_font_get_glyph_h_advance(font_.get(), glyph)); }

std::array<double, 4> FontFile::box(const std::vector<std::uint32_t>& glyphs) const {
  std::array<double, 4> box{0, 0, 0, 0};
  bool any = false;
  for (const std::uint32_t g : glyphs) {
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(font_.get(), g, &e) || e.width == 0 || e.height == 0) continue;
    const std::array<double, 4> own{scaled(e.x_bearing), scaled(e.y_bearing + e.height), scaled(e.x_bearing + e.width),
                                    scaled(e.y_bearing)};
    box = any ? std::array<double, 4>{std::min(box[0], own[0]), std::min(box[1], own[1]), std::max(box[2], own[2]),
                                      std::max(box[3], own[3])}
              : own;
    any = true;
  }
  return box;
}

}  // namespace bp::pdf
