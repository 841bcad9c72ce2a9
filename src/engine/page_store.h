// The result of a layout: an immutable list of pages of positioned items.
// Coordinates are page-absolute px at 96 dpi. Texts are GB2312 bytes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/model.h"

namespace bp::engine {

struct TextLine {
  double x = 0;         // left of the drawn text
  double baseline = 0;  // y of the baseline
  std::string text;     // GB2312 bytes
  Font font;            // rich text paragraphs may differ from the item font
};

struct Item {
  std::string band;
  std::size_t occurrence = 0;  // the band's occurrence on its page that printed it: Page::bands[occurrence]
  std::string name;
  ElementKind kind = ElementKind::Label;
  double x = 0, y = 0, w = 0, h = 0;
  std::string text;  // as printed, after hooks (labels, data, page numbers, rich text)
  Align align = Align::Left;
  Font font;  // text kinds: the size the text was laid out in
  Rgb color = kBlack;
  std::optional<Rgb> fill;
  std::vector<TextLine> lines;  // the lines that fit, laid out (text kinds)
  std::shared_ptr<const Picture> picture;
  double pictureX = 0, pictureY = 0;  // where the picture's top-left corner goes (clipped to the box)
};

struct PlacedBand {
  std::string name;
  double y = 0;
  double h = 0;
};

struct Page {
  int number = 1;
  bool last = false;  // the document's last page
  std::vector<PlacedBand> bands;
  std::vector<Item> items;  // paint order
};

struct PageStore {
  std::string title;  // UTF-8
  std::vector<Page> pages;

  // {"title": ..., "pages": [{"page": 1, "bands": [...], "items": [...]}]}; the
  // form of each key is given in page_store.cpp (align is left, right or center).
  std::string toJson() const;
};

}  // namespace bp::engine
