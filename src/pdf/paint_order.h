// The order a page's items are painted in: the structure tree's reading
// order, so that a reader that ignores the tags (a text extraction, a viewer
// without tag support) gets the content as the tree reads it. An item moves
// ahead only of items its box does not touch, so that the page's pixels are
// those of the layout's order; decoration stays after what came before it.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/page_store.h"
#include "tagging/structure_tree.h"

namespace bp::pdf {

// Whether two items' boxes are within a pixel of each other, so that they may
// share an edge's antialiased pixels: then their order matters.
bool boxesTouch(const engine::Item& a, const engine::Item& b);

std::vector<std::size_t> paintOrder(const engine::Page& page, const std::vector<tagging::ItemMarking>& markings,
                                    const std::vector<tagging::NodeId>& lineNodes);

}  // namespace bp::pdf
