#include "tagging/structure_tree.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "tagging/blanks.h"
#include "text/codec.h"

namespace bp::tagging {

namespace {

bool isText(engine::ElementKind kind) {
  return kind == engine::ElementKind::Label || kind == engine::ElementKind::DataText ||
         kind == engine::ElementKind::RichText || kind == engine::ElementKind::PageNumber;
}

// The bytes of a text that are neither blanks nor line breaks: a paragraph
// wrapped onto lines keeps all of them.
std::size_t inked(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\r' && c != '\n'; }));
}

// Appends entry `at` of `list` to the chain from `first` to `last` (linked by `next`).
template <class Entry, class Id>
void appendTo(std::vector<Entry>& list, Id& first, Id& last, Id at) {
  if (!last)
    first = at;
  else
    list[last.index()].next = at;
  last = at;
}

}  // namespace

StructureTree::StructureTree(const CompiledPlan* plan) : plan_(plan) {
  add(Type::Document, false, NodeId());
  if (plan_) {
    tables_.assign(plan_->plan().tables.size(), NodeId());
    bodies_.assign(plan_->plan().tables.size(), NodeId());
    headers_.resize(plan_->plan().tables.size());
  }
}

const std::string& StructureTree::lang() const {
  static const std::string chinese = "zh-CN";
  return plan_ ? plan_->plan().lang : chinese;
}

NodeId StructureTree::add(Type type, bool slot, NodeId parent, const std::string* lang, const std::string* alt) {
  const NodeId made(nodes_.size());
  Node& node = nodes_.emplace_back();
  node.type = type;
  node.slot = slot;
  node.parent = parent;
  node.lang = lang;
  node.alt = alt;
  if (parent) {
    Node& p = at(parent);
    appendTo(nodes_, p.firstChild, p.lastChild, made);
  }
  return made;
}

NodeId StructureTree::tableOf(int table) {
  NodeId& node = tables_[static_cast<std::size_t>(table)];
  if (!node) node = add(Type::Table, false, kDocument);
  return node;
}

NodeId StructureTree::bodyOf(int table) {
  NodeId& node = bodies_[static_cast<std::size_t>(table)];
  if (!node) node = add(Type::TBody, false, tableOf(table));
  return node;
}

// The table (and body) a row band's rows go into is begun first where no
// heading began it, so that the occurrence's nodes follow each other from
// the one returned.
NodeId StructureTree::addOccurrence(const BandTemplate& band) {
  if (band.table >= 0 && !band.heading) bodyOf(band.table);
  const NodeId base(nodes_.size());
  for (const TemplateNode& t : band.nodes) {
    NodeId parent = kDocument;
    if (t.parent >= 0)
      parent = base + static_cast<std::size_t>(t.parent);
    else if (t.parent == kInTable)
      parent = bodyOf(band.table);
    const NodeId made = add(t.type, t.slot, parent, t.lang, t.alt);
    if (t.type == Type::Table) {
      tables_[static_cast<std::size_t>(band.table)] = made;
      bodies_[static_cast<std::size_t>(band.table)] = NodeId();
      headers_[static_cast<std::size_t>(band.table)].clear();
    }
    if (t.column < 0) continue;
    Node& cell = at(made);
    std::vector<NodeId>& headers = headers_[static_cast<std::size_t>(band.table)];
    const auto column = static_cast<std::size_t>(t.column);
    if (t.type == Type::TH) {
      if (headers.size() <= column) headers.resize(column + 1);
      headers[column] = made;
      cell.column = t.column;
    } else if (column < headers.size()) {
      cell.header = headers[column];
    }
  }
  return base;
}

// A band occurrence's nodes are made when its first item comes (the items
// come occurrence by occurrence), so that a text the plan does not name reads
// right after the parts of its band.
const std::vector<ItemMarking>& StructureTree::addPage(const engine::Page& page) {
  parentTree_.emplace_back();
  items_.assign(page.items.size(), {});
  lineNodes_.clear();
  // Each band occurrence's template and first node.
  std::vector<std::pair<const BandTemplate*, NodeId>> occurrences(page.bands.size(), {nullptr, NodeId()});
  std::size_t made = 0;
  const auto makeUpTo = [&](std::size_t last) {
    for (; made <= last && made < page.bands.size(); ++made) {
      const BandTemplate* band = plan_ ? plan_->band(page.bands[made].name) : nullptr;
      if (!band) continue;
      occurrences[made] = {band, addOccurrence(*band)};
    }
  };
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const engine::Item& item = page.items[i];
    makeUpTo(item.occurrence);
    const auto [band, base] = item.occurrence < occurrences.size() ? occurrences[item.occurrence]
                                                                   : std::pair<const BandTemplate*, NodeId>{};
    items_[i] = markingOf(item, band, base, page.last);
  }
  makeUpTo(page.bands.size());
  return items_;
}

// A text the band's template does not name reads as a paragraph of its own.
ItemMarking StructureTree::markingOf(const engine::Item& item, const BandTemplate* band, NodeId base, bool lastPage) {
  if (item.kind == engine::ElementKind::PageNumber) return {Marking::Pagination};
  const bool text = isText(item.kind);
  if (text && plan_ && title_.empty() && item.name == plan_->plan().title)
    title_ = text::toUnicode(item.text).toStdString();
  const ElementSlot* slot = nullptr;
  if (band) {
    const auto found = band->elements.find(item.name);
    if (found != band->elements.end()) slot = &found->second;
  }
  if (!slot) {
    if (!text || item.lines.empty()) return {};
    return {Marking::Content, add(Type::P, false, kDocument)};
  }
  if (slot->pagination) return {Marking::Pagination};
  if (slot->lastPageOnly && !lastPage) return {};
  const NodeId node = base + static_cast<std::size_t>(slot->node);
  if (item.kind == engine::ElementKind::Picture) return {Marking::Content, node};
  if (item.lines.empty()) return {};
  if (slot->paragraphs == 0) return {Marking::Content, node};
  const LineId lines(lineNodes_.size());
  splitLines(item, node, slot->paragraphs);
  return {Marking::Content, node, lines};
}

// Each line of a rich text goes to the paragraph it was wrapped from: lines
// are taken for a paragraph until they hold as many inked bytes as it has.
void StructureTree::splitLines(const engine::Item& item, NodeId first, int count) {
  std::vector<std::size_t> need;
  std::string_view text = item.text;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find("\r\n", at);
    need.push_back(inked(text.substr(at, end == std::string_view::npos ? end : end - at)));
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  std::size_t paragraph = 0, got = 0;
  for (const engine::TextLine& line : item.lines) {
    lineNodes_.push_back(first + std::min(paragraph, static_cast<std::size_t>(count - 1)));
    got += inked(line.text);
    if (paragraph < need.size() && got >= need[paragraph]) ++paragraph, got = 0;
  }
}

int StructureTree::mark(NodeId node) {
  std::vector<NodeId>& page = parentTree_.back();
  const int mcid = static_cast<int>(page.size());
  page.push_back(elementOf(node));
  const MarkId made(marks_.size());
  marks_.push_back({static_cast<int>(parentTree_.size()) - 1, mcid, MarkId()});
  Node& n = at(node);
  appendTo(marks_, n.firstMark, n.lastMark, made);
  return mcid;
}

void StructureTree::addText(NodeId node, std::string_view gb, bool blank) {
  Node& n = at(node);
  n.text += gb;
  n.blanks = n.blanks || !blanksIn(gb).empty();
  if (blank) n.text += ' ', n.brokenAtBlank = true;
}

std::string StructureTree::readInstead(NodeId element) const {
  const Node& node = this->node(element);
  bool differs = node.blanks || node.brokenAtBlank;
  for (NodeId c = node.firstChild; c; c = this->node(c).next) {
    const Node& child = this->node(c);
    if (!child.slot) return {};
    differs = differs || child.blanks || child.brokenAtBlank;
  }
  // Most elements read as they are drawn: only the others' texts are converted.
  if (!differs) return {};
  QString read = readAloud(node.text);
  for (NodeId c = node.firstChild; c; c = this->node(c).next) read += readAloud(this->node(c).text);
  return read.toStdString();
}

std::vector<bool> StructureTree::kept() const {
  std::vector<bool> has(nodes_.size(), false);
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (n.firstMark || n.type == Type::Table || n.type == Type::THead || n.type == Type::TBody || n.type == Type::TR ||
        n.type == Type::TH || n.type == Type::TD)
      has[i] = true;
    if (has[i] && n.parent) has[n.parent.index()] = true;
  }
  has[kDocument.index()] = true;  // the document, even empty
  return has;
}

}  // namespace bp::tagging
