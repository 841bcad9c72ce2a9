// What a kind's pages draw whatever the data: the items of each band of the
// kind's document made from no data that are not data themselves (captions,
// headings, boxes, rules, pictures), each relative to its band's top. A page
// of the kind draws a band's fixed items as one form where its own items of
// that band are equal to them (kind, text, font, colour, box, lines, picture,
// all relative to the band) and drawing them together, where the first of
// them is, leaves the page's pixels as they are: each moves ahead only of
// items its box does not touch. Any other item is drawn on the page itself.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/page_store.h"

namespace bp::print_files {

// One band's fixed items drawn together on a page: `items` (indices into the
// band's fixed items, ascending), the page's items `pageItems` that equal
// them, where the band's top is `y`, just before the page's item `at`.
struct FormUse {
  const std::string* band = nullptr;
  std::vector<std::size_t> items, pageItems;
  double y = 0;
  std::size_t at = 0;
};

struct PagePlan {
  std::vector<bool> inForm;    // by the page's item: drawn by a form
  std::vector<FormUse> forms;  // in the order of their `at`
};

class FixedItems {
 public:
  FixedItems() = default;
  explicit FixedItems(const engine::PageStore& pagesWithoutData);

  // The fixed items of `band`, relative to its top.
  const std::vector<engine::Item>& of(const std::string& band) const;

  PagePlan plan(const engine::Page& page) const;

 private:
  std::map<std::string, std::vector<engine::Item>> bands_;
};

// `item` shifted up by `dy` (its box, lines and picture).
engine::Item shifted(const engine::Item& item, double dy);

}  // namespace bp::print_files
