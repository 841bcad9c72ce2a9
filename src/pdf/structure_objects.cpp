#include "pdf/structure_objects.h"

#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

#include "pdf/syntax_writer.h"

namespace bp::pdf {

using syntax::Writer;
using tagging::MarkId;
using tagging::Node;
using tagging::NodeId;

namespace {

class StructureWriter {
 public:
  StructureWriter(PdfObjects& objects, const tagging::StructureTree& tree, const std::vector<int>& pages)
      : objects_(objects), tree_(tree), pages_(pages), kept_(tree.kept()), numbers_(tree.nodes().size(), 0) {}

  void write(const TaggedWidget* widget, Writer& catalog) {
    const int root = objects_.add(), parentTree = objects_.add();
    const std::vector<Node>& nodes = tree_.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (kept_[i] && !nodes[i].slot) numbers_[i] = objects_.add();
    const int form = widget ? objects_.add() : 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const NodeId id(i);
      if (!number(id)) continue;
      const bool document = id == tagging::kDocument;
      element(id, document ? root : number(nodes[i].parent), document ? form : 0);
    }
    const int document = number(tagging::kDocument);
    if (widget) {
      body_.clear();
      Writer(body_)
          .open()
          .name("S")
          .name("Form")
          .name("P")
          .reference(document)
          .name("Pg")
          .reference(widget->page)
          .name("K")
          .open()
          .name("Type")
          .name("OBJR")
          .name("Obj")
          .reference(widget->annotation)
          .name("Pg")
          .reference(widget->page)
          .close()
          .close();
      objects_.object(form, body_);
    }
    body_.clear();
    writeParentTree(body_, widget, form);
    objects_.object(parentTree, body_);
    const std::size_t keys = tree_.parentTree().size() + (widget ? 1 : 0);
    body_.clear();
    Writer(body_)
        .open()
        .name("Type")
        .name("StructTreeRoot")
        .name("K")
        .reference(document)
        .name("ParentTree")
        .reference(parentTree)
        .name("ParentTreeNextKey")
        .number(keys);
    writeIdTree(body_);
    Writer(body_).close();
    objects_.object(root, body_);
    catalog.name("MarkInfo").open().name("Marked").token("true").close();
    catalog.name("StructTreeRoot").reference(root).name("Lang").string(objects_.literal(tree_.lang()));
  }

 private:
  // The object of a node: 0 for none.
  int number(NodeId node) const { return numbers_[node.index()]; }

  // The page of a node's first marked content, its own or its slots': -1 for none.
  int firstPage(const Node& node) const {
    if (node.firstMark) return tree_.markAt(node.firstMark).page;
    for (NodeId c = node.firstChild; c; c = tree_.node(c).next) {
      const Node& child = tree_.node(c);
      if (child.slot && child.firstMark) return tree_.markAt(child.firstMark).page;
    }
    return -1;
  }

  int pageObject(int page) const { return pages_[static_cast<std::size_t>(page)]; }

  // A marked-content kid: its MCID alone on the element's page, else a reference with its page.
  void markKids(Writer& kids, MarkId first, int page) const {
    for (MarkId m = first; m; m = tree_.markAt(m).next) {
      const tagging::Mark& mark = tree_.markAt(m);
      if (mark.page == page) {
        kids.number(mark.mcid);
      } else {
        kids.open().name("Type").name("MCR").name("Pg").reference(pageObject(mark.page));
        kids.name("MCID").number(mark.mcid).close();
      }
    }
  }

  // Built in buffers kept from one element to the next: a document has hundreds.
  void element(NodeId id, int parent, int form) {
    const Node& node = tree_.node(id);
    body_.clear();
    Writer body(body_);
    body.open().name("S").name(tagging::typeName(node.type)).name("P").reference(parent);
    const int page = firstPage(node);
    if (page >= 0) body.name("Pg").reference(pageObject(page));
    kids_.clear();
    Writer kids(kids_);
    markKids(kids, node.firstMark, page);
    for (NodeId c = node.firstChild; c; c = tree_.node(c).next) {
      const Node& child = tree_.node(c);
      if (child.slot)
        markKids(kids, child.firstMark, page);
      else if (number(c))
        kids.reference(number(c));
    }
    if (form) kids.reference(form);
    // A single MCID stands alone; anything else is an array.
    if (kids_.find(' ') != std::string::npos)
      body.name("K").openArray().raw(kids_).closeArray();
    else if (!kids_.empty())
      body.name("K").token(kids_);
    if (node.type == tagging::Type::TH) {
      body.name("ID").string(objects_.literal(headerId(id)));
      body.name("A").open().name("O").name("Table").name("Scope").name("Column").close();
    }
    if (node.type == tagging::Type::TD && node.header && number(node.header)) {
      body.name("A").open().name("O").name("Table").name("Headers").openArray();
      body.string(objects_.literal(headerId(node.header))).closeArray().close();
    }
    if (node.lang) body.name("Lang").string(objects_.literal(*node.lang));
    if (node.alt) body.name("Alt").string(objects_.text(QString::fromStdString(*node.alt).toStdU16String()));
    if (const std::string read = tree_.readInstead(id); !read.empty())
      body.name("ActualText").string(objects_.text(QString::fromStdString(read).toStdU16String()));
    body.close();
    objects_.object(number(id), body_);
  }

  // A header cell's identifier, unique in the document: "TH" and its node.
  static std::string headerId(NodeId node) { return "TH" + std::to_string(node.index()); }

  // The identifiers' name tree: every TH by its /ID, in the keys' byte order.
  void writeIdTree(std::string& out) const {
    std::vector<std::pair<std::string, int>> ids;
    for (std::size_t i = 0; i < tree_.nodes().size(); ++i)
      if (tree_.nodes()[i].type == tagging::Type::TH && numbers_[i]) ids.emplace_back(headerId(NodeId(i)), numbers_[i]);
    if (ids.empty()) return;
    std::sort(ids.begin(), ids.end());
    Writer tree(out);
    tree.name("IDTree").open().name("Names").openArray();
    for (const auto& [id, number] : ids) tree.string(objects_.literal(id)).reference(number);
    tree.closeArray().close();
  }

  // Page by page (a line each), its key and the elements of its MCIDs; the widget's key last.
  void writeParentTree(std::string& out, const TaggedWidget* widget, int form) const {
    Writer tree(out);
    tree.open().name("Nums").openArray();
    const std::vector<std::vector<NodeId>>& pages = tree_.parentTree();
    for (std::size_t p = 0; p < pages.size(); ++p) {
      tree.number(p).openArray();
      for (const NodeId element : pages[p]) tree.reference(number(element));
      tree.closeArray().lineBreak();
    }
    if (widget) tree.number(widget->structParent).reference(form);
    tree.closeArray().close();
  }

  PdfObjects& objects_;
  const tagging::StructureTree& tree_;
  const std::vector<int>& pages_;
  const std::vector<bool> kept_;
  std::vector<int> numbers_;  // by node: its object, 0 for none
  std::string body_, kids_;
};

}  // namespace

void writeStructure(PdfObjects& objects, const tagging::StructureTree& tree, const std::vector<int>& pages,
                    const TaggedWidget* widget, syntax::Writer& catalog) {
  StructureWriter(objects, tree, pages).write(widget, catalog);
}

}  // namespace bp::pdf
