// The index of an entry in one of the structure tree's lists (its nodes, its
// marked-content sequences, the nodes of a page's lines), typed by the list:
// a node's index is no mark's. The default one is none: it indexes nothing
// and reads false.
#pragma once
#include <cassert>
#include <compare>
#include <cstddef>

namespace bp::tagging {

template <class List>
class TreeId {
 public:
  constexpr TreeId() = default;
  constexpr explicit TreeId(std::size_t index) : index_(static_cast<int>(index)) {}

  constexpr explicit operator bool() const { return index_ >= 0; }
  // Where it is in its list; only of an index that is not none.
  constexpr std::size_t index() const {
    assert(index_ >= 0);
    return static_cast<std::size_t>(index_);
  }
  // The index `count` entries further on.
  constexpr TreeId operator+(std::size_t count) const { return TreeId(index() + count); }

  friend constexpr auto operator<=>(TreeId, TreeId) = default;

 private:
  int index_ = -1;
};

using NodeId = TreeId<struct NodeList>;
using MarkId = TreeId<struct MarkList>;
using LineId = TreeId<struct LineList>;

}  // namespace bp::tagging
