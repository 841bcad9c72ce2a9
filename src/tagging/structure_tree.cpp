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
template <class Entry>
void appendTo(std::vector<Entry>& list, int& first, int& last, int at) {
  if (last < 0)
    first = at;
  else
    list[static_cast<std::size_t>(last)].next = at;
  last = at;
}

}  // namespace

StructureTree::StructureTree(const CompiledPlan* plan) : plan_(plan) {
  add(Type::Document, false, -1);
  if (plan_) {
    tables_.assign(plan_->plan().tables.size(), -1);
    bodies_.assign(plan_->plan().tables.size(), -1);
    headers_.resize(plan_->plan().tables.size());
  }
}

const std::string& StructureTree::lang() const {
  static const std::string chinese = "zh-CN";
  return plan_ ? plan_->plan().lang : chinese;
}

int StructureTree::add(Type type, bool slot, int parent, const std::string* lang, const std::string* alt) {
  const int at = static_cast<int>(nodes_.size());
  nodes_.push_back({type, slot, parent, -1, -1, -1, -1, -1, lang, alt, {}, false, false, -1, -1});
  if (parent >= 0) {
    Node& p = nodes_[static_cast<std::size_t>(parent)];
    appendTo(nodes_, p.firstChild, p.lastChild, at);
  }
  return at;
}

int StructureTree::tableOf(int table) {
  int& node = tables_[static_cast<std::size_t>(table)];
  if (node < 0) node = add(Type::Table, false, 0);
  return node;
}

int StructureTree::bodyOf(int table) {
  int& node = bodies_[static_cast<std::size_t>(table)];
  if (node < 0) node = add(Type::TBody, false, tableOf(table));
  return node;
}

// The table (and body) a row band's rows go into is begun first where no
// heading began it, so that the occurrence's nodes follow each other from
// the one returned.
int StructureTree::addOccurrence(const BandTemplate& band) {
  if (band.table >= 0 && !band.heading) bodyOf(band.table);
  const int base = static_cast<int>(nodes_.size());
  for (const TemplateNode& t : band.nodes) {
    int parent = 0;
    if (t.parent >= 0)
      parent = base + t.parent;
    else if (t.parent == kInTable)
      parent = bodyOf(band.table);
    const int at = add(t.type, t.slot, parent, t.lang, t.alt);
    if (t.type == Type::Table) {
      tables_[static_cast<std::size_t>(band.table)] = at;
      bodies_[static_cast<std::size_t>(band.table)] = -1;
      headers_[static_cast<std::size_t>(band.table)].clear();
    }
    if (t.column < 0) continue;
    Node& cell = nodes_[static_cast<std::size_t>(at)];
    std::vector<int>& headers = headers_[static_cast<std::size_t>(band.table)];
    const auto column = static_cast<std::size_t>(t.column);
    if (t.type == Type::TH) {
      if (headers.size() <= column) headers.resize(column + 1, -1);
      headers[column] = at;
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
  std::vector<std::pair<const BandTemplate*, int>> occurrences(page.bands.size(), {nullptr, 0});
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
                                                                   : std::pair<const BandTemplate*, int>{nullptr, 0};
    items_[i] = markingOf(item, band, base, page.last);
  }
  makeUpTo(page.bands.size());
  return items_;
}

// A text the band's template does not name reads as a paragraph of its own.
ItemMarking StructureTree::markingOf(const engine::Item& item, const BandTemplate* band, int base, bool lastPage) {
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
    return {Marking::Content, add(Type::P, false, 0)};
  }
  if (slot->pagination) return {Marking::Pagination};
  if (slot->lastPageOnly && !lastPage) return {};
  if (item.kind == engine::ElementKind::Picture) return {Marking::Content, base + slot->node};
  if (item.lines.empty()) return {};
  if (slot->paragraphs == 0) return {Marking::Content, base + slot->node};
  const int lines = static_cast<int>(lineNodes_.size());
  splitLines(item, base + slot->node, slot->paragraphs);
  return {Marking::Content, base + slot->node, lines};
}

// Each line of a rich text goes to the paragraph it was wrapped from: lines
// are taken for a paragraph until they hold as many inked bytes as it has.
void StructureTree::splitLines(const engine::Item& item, int first, int count) {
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
    lineNodes_.push_back(first + std::min<int>(static_cast<int>(paragraph), count - 1));
    got += inked(line.text);
    if (paragraph < need.size() && got >= need[paragraph]) ++paragraph, got = 0;
  }
}

int StructureTree::mark(int node) {
  std::vector<int>& page = parentTree_.back();
  const int mcid = static_cast<int>(page.size());
  page.push_back(elementOf(node));
  const int at = static_cast<int>(marks_.size());
  marks_.push_back({static_cast<int>(parentTree_.size()) - 1, mcid, -1});
  Node& n = nodes_[static_cast<std::size_t>(node)];
  appendTo(marks_, n.firstMark, n.lastMark, at);
  return mcid;
}

void StructureTree::addText(int node, std::string_view gb, bool blank) {
  Node& n = nodes_[static_cast<std::size_t>(node)];
  n.text += gb;
  n.blanks = n.blanks || !blanksIn(gb).empty();
  if (blank) n.text += ' ', n.brokenAtBlank = true;
}

std::string StructureTree::readInstead(int element) const {
  const Node& node = nodes_[static_cast<std::size_t>(element)];
  bool differs = node.blanks || node.brokenAtBlank;
  QString read = readAloud(node.text);
  for (int c = node.firstChild; c >= 0; c = nodes_[static_cast<std::size_t>(c)].next) {
    const Node& child = nodes_[static_cast<std::size_t>(c)];
    if (!child.slot) return {};
    differs |= child.blanks || child.brokenAtBlank;
    read += readAloud(child.text);
  }
  return differs ? read.toStdString() : std::string();
}

std::vector<bool> StructureTree::kept() const {
  std::vector<bool> has(nodes_.size(), false);
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (n.firstMark >= 0 || n.type == Type::Table || n.type == Type::THead || n.type == Type::TBody ||
        n.type == Type::TR || n.type == Type::TH || n.type == Type::TD)
      has[i] = true;
    if (has[i] && n.parent >= 0) has[static_cast<std::size_t>(n.parent)] = true;
  }
  has[0] = true;  // the document, even empty
  return has;
}

}  // namespace bp::tagging
