// Declaring a band's elements as a table in code, one row per element in
// print order, so a template reads like its description.
#pragma once
#include <initializer_list>
#include <optional>

#include "engine/model.h"

namespace bp::engine {

struct ElementRow {
  const char* name;
  ElementKind kind;
  double left, top, width, height;
  const char* text = "";  // caption, UTF-8 in the source; stored as GB2312
  const char* face = "";  // "宋体", "新宋体", "Times New Roman"
  int px = 0;             // character height
  bool bold = false;
  Align align = Align::Left;
  bool autoSize = false;
  std::optional<Rgb> fill = std::nullopt;  // white or kScrollBar; none = transparent
  Rgb color = kBlack;
  const char* column = "";  // data texts: record-table column, e.g. "c_col7"
  bool centerPicture = false;
};

// Adds the rows' elements to the band in order. Captions are converted from
// UTF-8 to GB2312 and set after the geometry, so auto-size applies.
void addElements(Band& band, std::initializer_list<ElementRow> rows);

}  // namespace bp::engine
