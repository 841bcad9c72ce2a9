// A page's items are painted in reading order where their boxes do not touch,
// and in the layout's order where they do (so the pixels stay the same);
// decoration stays after the content before it.
#include <gtest/gtest.h>

#include <vector>

#include "pdf/paint_order.h"

namespace bp::pdf {
namespace {

using tagging::ItemMarking;
using tagging::Marking;

struct Placed {
  double x, y;
  int node;  // -1: decoration
};

struct Case {
  const char* what;
  std::vector<Placed> items;  // 10 px squares, in the layout's order
  std::vector<std::size_t> painted;
};

class PaintOrder : public ::testing::TestWithParam<Case> {};

TEST_P(PaintOrder, FollowsTheReadingOrderWhereNoBoxesTouch) {
  engine::Page page;
  std::vector<ItemMarking> markings;
  for (const Placed& p : GetParam().items) {
    engine::Item item;
    item.x = p.x, item.y = p.y, item.w = 10, item.h = 10;
    page.items.push_back(item);
    markings.push_back(p.node < 0 ? ItemMarking{}
                                  : ItemMarking{Marking::Content, tagging::NodeId(static_cast<std::size_t>(p.node))});
  }
  EXPECT_EQ(paintOrder(page, markings, {}), GetParam().painted) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PaintOrder,
    ::testing::Values(
        Case{"two columns line by line", {{0, 0, 1}, {100, 0, 3}, {0, 20, 2}, {100, 20, 4}}, {0, 2, 1, 3}},
        Case{"overlapping boxes keep their order", {{0, 0, 2}, {5, 5, 1}}, {0, 1}},
        Case{"boxes a pixel apart touch", {{0, 0, 2}, {11, 0, 1}}, {0, 1}},
        Case{"decoration after its content", {{0, 0, 1}, {100, 0, 3}, {100, 0, -1}, {0, 20, 2}}, {0, 3, 1, 2}},
        Case{"a move stops at a box it touches", {{0, 0, 1}, {0, 20, 3}, {100, 0, 4}, {100, 5, 2}}, {0, 1, 2, 3}}));

}  // namespace
}  // namespace bp::pdf
