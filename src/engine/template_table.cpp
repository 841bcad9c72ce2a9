#include "engine/template_table.h"

#include "text/codec.h"

namespace bp::engine {

void addElements(Band& band, std::initializer_list<ElementRow> rows) {
  for (const ElementRow& row : rows) {
    Element& e = band.add(row.name, row.kind);
    e.left = row.left;
    e.top = row.top;
    e.width = row.width;
    e.height = row.height;
    e.font = Font{row.face, static_cast<double>(row.px), row.bold};
    e.align = row.align;
    e.autoSize = row.autoSize;
    e.fill = row.fill;
    e.color = row.color;
    e.column = row.column;
    e.centerPicture = row.centerPicture;
    if (row.text[0] != '\0') e.setCaption(text::toGb(std::string_view(row.text)));
  }
}

}  // namespace bp::engine
