#include "print_files/fixed_items.h"

#include <algorithm>

#include "pdf/paint_order.h"

namespace bp::print_files {

using engine::ElementKind;
using engine::Item;

namespace {

// Fewer fixed items than this in a band are drawn on the page: a form of
// them would save nothing.
constexpr std::size_t kFewestInForm = 2;

// Data is never fixed, nor is a text that draws nothing.
bool mayBeFixed(const Item& item) {
  if (item.kind == ElementKind::DataText || item.kind == ElementKind::PageNumber) return false;
  if (item.w <= 0 || item.h <= 0) return false;
  switch (item.kind) {
    case ElementKind::Label:
    case ElementKind::RichText: return !item.lines.empty() || item.fill;
    // A picture is drawn on its page, where it is once in the file already: a
    // viewer may draw an image in a form otherwise than on a page (poppler
    // does, by a few levels, with the file's default colour space).
    case ElementKind::Picture: return false;
    default: return true;
  }
}

bool sameLines(const std::vector<engine::TextLine>& fixed, const std::vector<engine::TextLine>& lines, double y) {
  if (fixed.size() != lines.size()) return false;
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    const engine::TextLine& a = fixed[i];
    const engine::TextLine& b = lines[i];
    if (a.x != b.x || a.baseline != b.baseline - y || a.text != b.text || a.font.family != b.font.family ||
        a.font.px != b.font.px || a.font.bold != b.font.bold)
      return false;
  }
  return true;
}

// `item`, on a page where its band's top is `y`, draws as `fixed` does.
bool sameAs(const Item& fixed, const Item& item, double y) {
  return fixed.kind == item.kind && fixed.x == item.x && fixed.y == item.y - y && fixed.w == item.w &&
         fixed.h == item.h && fixed.text == item.text && fixed.align == item.align &&
         fixed.font.family == item.font.family && fixed.font.px == item.font.px && fixed.font.bold == item.font.bold &&
         fixed.color == item.color && fixed.fill == item.fill && fixed.picture == item.picture &&
         fixed.pictureX == item.pictureX && fixed.pictureY == item.pictureY - y &&
         sameLines(fixed.lines, item.lines, y);
}

}  // namespace

Item shifted(const Item& item, double dy) {
  Item moved = item;
  moved.y -= dy;
  moved.pictureY -= dy;
  for (engine::TextLine& line : moved.lines) line.baseline -= dy;
  return moved;
}

// A band's fixed items are those of its first occurrence.
FixedItems::FixedItems(const engine::PageStore& pagesWithoutData) {
  for (const engine::Page& page : pagesWithoutData.pages) {
    for (std::size_t k = 0; k < page.bands.size(); ++k) {
      const engine::PlacedBand& band = page.bands[k];
      if (bands_.contains(band.name)) continue;
      std::vector<Item>& fixed = bands_[band.name];
      for (const Item& item : page.items)
        if (item.occurrence == k && item.band == band.name && mayBeFixed(item)) fixed.push_back(shifted(item, band.y));
    }
  }
}

const std::vector<Item>& FixedItems::of(const std::string& band) const {
  static const std::vector<Item> none;
  const auto found = bands_.find(band);
  return found == bands_.end() ? none : found->second;
}

// Each band occurrence's items are matched in order with the band's fixed
// items; a matched item that would move ahead of an item it touches is drawn
// on the page after all. The forms of two bands do not interleave: a later
// one that would is left out.

PagePlan FixedItems::plan(const engine::Page& page) const {
  PagePlan plan;
  plan.inForm.assign(page.items.size(), false);
  std::size_t end = 0;  // after the last item of the forms so far
  for (std::size_t k = 0; k < page.bands.size(); ++k) {
    const engine::PlacedBand& band = page.bands[k];
    const auto found = bands_.find(band.name);
    if (found == bands_.end() || found->second.size() < kFewestInForm) continue;
    const std::vector<Item>& fixed = found->second;
    // Matched in order: the page's item of each fixed item, or none.
    std::vector<std::size_t> members, fixedOf;
    std::size_t next = 0;
    for (std::size_t i = 0; i < page.items.size() && next < fixed.size(); ++i) {
      const Item& item = page.items[i];
      if (item.occurrence != k || item.band != band.name) continue;
      for (std::size_t j = next; j < fixed.size(); ++j) {
        if (!sameAs(fixed[j], item, band.y)) continue;
        members.push_back(i);
        fixedOf.push_back(j);
        next = j + 1;
        break;
      }
    }
    if (members.size() < kFewestInForm || members.front() < end) continue;
    // Drawn where the first is: each later one moves ahead of the items between.
    FormUse use{&found->first, {}, {}, band.y, members.front()};
    std::vector<std::size_t> kept;
    std::size_t m = 0;
    for (std::size_t i = members.front(); m < members.size(); ++i) {
      if (i != members[m]) continue;
      bool touches = false;
      for (std::size_t u = members.front() + 1; u < i && !touches; ++u) {
        const bool member = std::find(kept.begin(), kept.end(), u) != kept.end();
        touches = !member && pdf::boxesTouch(page.items[u], page.items[i]);
      }
      if (!touches) {
        kept.push_back(i);
        use.items.push_back(fixedOf[m]);
      }
      ++m;
    }
    if (kept.size() < kFewestInForm) continue;
    use.at = kept.front();
    use.pageItems = kept;
    for (const std::size_t i : kept) plan.inForm[i] = true;
    end = kept.back() + 1;
    plan.forms.push_back(std::move(use));
  }
  return plan;
}

}  // namespace bp::print_files
