// The logical structure of one document as its pages come: every page's items
// are told apart into content, which belongs to a node of the tree (a
// heading, a paragraph, a table cell, a figure), and decoration (boxes,
// rules, backgrounds, page furniture).
// The drawing of a page asks for a marked-content identifier (MCID) each
// time it begins a piece of content; the tree keeps, page by page, which node
// each identifier belongs to (the parent tree). Nodes are made in reading
// order, band by band, from the document's plan; a table that continues on
// the next page stays one table. The PDF writer writes the tree at the end.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_store.h"
#include "tagging/band_templates.h"
#include "tagging/tree_id.h"

namespace bp::tagging {

enum class Marking {
  Artifact,    // decoration
  Pagination,  // page furniture: the page-number footer
  Content,     // read: belongs to a node
};

struct ItemMarking {
  Marking marking = Marking::Artifact;
  NodeId node{};   // Content: the node its drawing belongs to
  LineId lines{};  // a rich text read by paragraphs: lineNodes()[lines + i] is the node of its line i
};

// The node of line `line` of an item marked `marking` (as content), where
// `lineNodes` are the nodes of its page's lines (StructureTree::lineNodes).
inline NodeId nodeOfLine(const ItemMarking& marking, const std::vector<NodeId>& lineNodes, std::size_t line) {
  return marking.lines ? lineNodes[(marking.lines + line).index()] : marking.node;
}

// A node of the tree. A slot holds a text's content inside its part and has
// no element of its own: the writer puts its content in its parent's place.
struct Node {
  Type type = Type::P;
  bool slot = false;
  NodeId parent;  // none: the document node itself
  NodeId firstChild, lastChild, next;
  MarkId firstMark, lastMark;
  const std::string* lang = nullptr;
  const std::string* alt = nullptr;
  // The text its content draws (GB bytes), and whether it holds a blank of
  // a form (blanks.h) or lines broken at a blank: its element then reads it
  // with the blanks said, and a blank where its lines were broken at one.
  std::string text;
  bool blanks = false;
  bool brokenAtBlank = false;
  // A TD: the TH of its column (none for none); a TH: its column.
  NodeId header;
  int column = -1;
};

// A marked-content sequence of a node: on which page, its MCID.
struct Mark {
  int page = 0;
  int mcid = 0;
  MarkId next;
};

// The document node: the first of every tree.
inline constexpr NodeId kDocument = NodeId(0);

class StructureTree {
 public:
  // `plan` nullptr: every text reads as a paragraph of its own.
  explicit StructureTree(const CompiledPlan* plan);

  // The next page, before it is drawn: how each of its items is marked (by
  // the item's index), valid until the next page.
  const std::vector<ItemMarking>& addPage(const engine::Page& page);
  const std::vector<NodeId>& lineNodes() const { return lineNodes_; }

  // A new marked-content sequence on the latest page for `node`: its MCID.
  int mark(NodeId node);
  // A line of text `node`'s content draws (GB bytes), in reading order;
  // `blank`: the line breaker broke it from the next at a blank.
  void addText(NodeId node, std::string_view gb, bool blank = false);
  // The text an element reads instead of its content's, where a blank of a
  // form or a line broken at a blank makes it differ: its own and its slots'
  // (UTF-8), or "" (also for an element with parts of its own).
  std::string readInstead(NodeId element) const;
  // The element a node's content is part of: the node, or a slot's parent.
  NodeId elementOf(NodeId node) const { return this->node(node).slot ? this->node(node).parent : node; }

  // The nodes in the order they were made: the first is the document.
  const std::vector<Node>& nodes() const { return nodes_; }
  const Node& node(NodeId id) const { return nodes_[id.index()]; }
  const std::vector<Mark>& marks() const { return marks_; }
  const Mark& markAt(MarkId id) const { return marks_[id.index()]; }
  // Page by page, the element of each MCID.
  const std::vector<std::vector<NodeId>>& parentTree() const { return parentTree_; }
  // Whether a node goes into the file: it has content, or it is part of a
  // table's grid (a table, its rows and cells, even empty).
  std::vector<bool> kept() const;
  // The document's language, and its title: the text of the plan's heading
  // (UTF-8; "" without one).
  const std::string& lang() const;
  const std::string& title() const { return title_; }

 private:
  NodeId add(Type type, bool slot, NodeId parent, const std::string* lang = nullptr, const std::string* alt = nullptr);
  Node& at(NodeId id) { return nodes_[id.index()]; }
  NodeId tableOf(int table);
  NodeId bodyOf(int table);
  NodeId addOccurrence(const BandTemplate& band);
  ItemMarking markingOf(const engine::Item& item, const BandTemplate* band, NodeId base, bool lastPage);
  void splitLines(const engine::Item& item, NodeId first, int count);

  const CompiledPlan* plan_;
  std::vector<Node> nodes_;
  std::vector<Mark> marks_;
  std::vector<std::vector<NodeId>> parentTree_;
  std::vector<NodeId> tables_;                // the node of each table of the plan, once begun
  std::vector<NodeId> bodies_;                // and of its TBody, once it has rows
  std::vector<std::vector<NodeId>> headers_;  // the TH of each column of each table
  std::string title_;
  // The latest page.
  std::vector<ItemMarking> items_;
  std::vector<NodeId> lineNodes_;
};

}  // namespace bp::tagging
