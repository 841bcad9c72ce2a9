#include "pdf/paint_order.h"

namespace bp::pdf {

bool boxesTouch(const engine::Item& a, const engine::Item& b) {
  return a.x <= b.x + b.w + 1 && b.x <= a.x + a.w + 1 && a.y <= b.y + b.h + 1 && b.y <= a.y + a.h + 1;
}

std::vector<std::size_t> paintOrder(const engine::Page& page, const std::vector<tagging::ItemMarking>& markings,
                                    const std::vector<tagging::NodeId>& lineNodes) {
  // Each item's place in reading order: its node (nodes are made in reading
  // order), or for decoration the place of the content before it (none, the
  // first place, before any).
  std::vector<tagging::NodeId> key(page.items.size());
  tagging::NodeId last;
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const tagging::ItemMarking& m = markings[i];
    if (m.marking == tagging::Marking::Content && m.node) last = tagging::nodeOfLine(m, lineNodes, 0);
    key[i] = last;
  }
  // Each item goes in after the last one already placed that it touches or
  // that comes before it in reading order.
  std::vector<std::size_t> order;
  order.reserve(page.items.size());
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    std::size_t at = order.size();
    while (at > 0 && key[order[at - 1]] > key[i] && !boxesTouch(page.items[order[at - 1]], page.items[i])) --at;
    order.insert(order.begin() + static_cast<long>(at), i);
  }
  return order;
}

}  // namespace bp::pdf
