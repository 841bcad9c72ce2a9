#include "pdf/font_subset.h"

#include <hb-subset.h>

#include "data/failure.h"

namespace bp::pdf {

namespace {

// The tables a subset keeps: the outlines, their metrics and hinting programs.
constexpr hb_tag_t kEmbedded[] = {HB_TAG('h', 'e', 'a', 'd'), HB_TAG('h', 'h', 'e', 'a'), HB_TAG('m', 'a', 'x', 'p'),
                                  HB_TAG('l', 'o', 'c', 'a'), HB_TAG('g', 'l', 'y', 'f'), HB_TAG('h', 'm', 't', 'x'),
                                  HB_TAG('c', 'v', 't', ' '), HB_TAG('f', 'p', 'g', 'm'), HB_TAG('p', 'r', 'e', 'p'),
                                  HB_TAG('O', 'S', '/', '2'), HB_TAG('p', 'o', 's', 't')};

// The face as the subsetter sees it: the kept tables only. Without the
// character map and the layout tables it neither maps every character of a
// large face nor follows the layout's substitutions.
hb_blob_t* embeddedTable(hb_face_t*, hb_tag_t tag, void* face) {
  for (const hb_tag_t kept : kEmbedded)
    if (kept == tag) return hb_face_reference_table(static_cast<hb_face_t*>(face), tag);
  return hb_blob_get_empty();
}

}  // namespace

FontSubset fontSubset(const FontFile& font, const std::vector<std::uint32_t>& glyphs) {
  hb_face_t* source = hb_face_create_for_tables(embeddedTable, hb_face_reference(font.face()),
                                                [](void* face) { hb_face_destroy(static_cast<hb_face_t*>(face)); });
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_subset_plan_t* plan = nullptr;
  if (input) {
    hb_set_t* keep = hb_subset_input_glyph_set(input);
    for (const std::uint32_t g : glyphs) hb_set_add(keep, g);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    plan = hb_subset_plan_create_or_fail(source, input);
    hb_subset_input_destroy(input);
  }
  hb_face_t* subset = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
  FontSubset out;
  if (subset) {
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    out.file.assign(data ? data : "", data ? length : 0);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    const hb_map_t* numbers = hb_subset_plan_old_to_new_glyph_mapping(plan);
    out.cidToGidMap.assign(std::size_t{2} * (glyphs.empty() ? 1 : glyphs.back() + 1), '\0');
    for (const std::uint32_t g : glyphs) {
      const hb_codepoint_t number = hb_map_get(numbers, g);
      if (number == HB_MAP_VALUE_INVALID) continue;
      out.cidToGidMap[std::size_t{2} * g] = static_cast<char>(number >> 8 & 0xFF);
      out.cidToGidMap[std::size_t{2} * g + 1] = static_cast<char>(number & 0xFF);
    }
  }
  hb_subset_plan_destroy(plan);
  hb_face_destroy(source);
  if (out.file.empty()) throw data::Failure("Cannot embed the font " + font.postscriptName());
  return out;
}

}  // namespace bp::pdf
