#include "pdf/structure_objects.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "pdf/pdf_bytes.h"

namespace bp::pdf {

using syntax::reference;
using tagging::MarkId;
using tagging::Node;
using tagging::NodeId;

namespace {

class StructureWriter {
 public:
  StructureWriter(PdfObjects& objects, const tagging::StructureTree& tree, const std::vector<int>& pages)
      : objects_(objects), tree_(tree), pages_(pages), kept_(tree.kept()), numbers_(tree.nodes().size(), 0) {}

  std::string write(const TaggedWidget* widget) {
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
    if (widget)
      objects_.object(form, "<< /S /Form /P " + reference(number(tagging::kDocument)) + " /Pg " +
                                reference(widget->page) + " /K << /Type /OBJR /Obj " + reference(widget->annotation) +
                                " /Pg " + reference(widget->page) + " >> >>");
    objects_.object(parentTree, parentTreeObject(widget, form));
    const std::size_t keys = tree_.parentTree().size() + (widget ? 1 : 0);
    objects_.object(root, "<< /Type /StructTreeRoot /K " + reference(number(tagging::kDocument)) + " /ParentTree " +
                              reference(parentTree) + " /ParentTreeNextKey " + std::to_string(keys) + idTree() + " >>");
    return " /MarkInfo << /Marked true >> /StructTreeRoot " + reference(root) + " /Lang " +
           objects_.literal(tree_.lang());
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

  // A marked-content kid: its MCID alone on the element's page, else a reference with its page.
  void markKids(std::string& k, MarkId first, int page) const {
    for (MarkId m = first; m; m = tree_.markAt(m).next) {
      const tagging::Mark& mark = tree_.markAt(m);
      if (mark.page == page) {
        appendInt(k, mark.mcid);
      } else {
        k += "<< /Type /MCR /Pg ";
        appendReference(k, pages_[static_cast<std::size_t>(mark.page)]);
        k += " /MCID ";
        appendInt(k, mark.mcid);
        k += " >>";
      }
      k += ' ';
    }
  }

  // Built in buffers kept from one element to the next: a document has hundreds.
  void element(NodeId id, int parent, int form) {
    const Node& node = tree_.node(id);
    std::string& body = body_;
    body.assign("<< /S /");
    body += tagging::typeName(node.type);
    body += " /P ";
    appendReference(body, parent);
    const int page = firstPage(node);
    if (page >= 0) {
      body += " /Pg ";
      appendReference(body, pages_[static_cast<std::size_t>(page)]);
    }
    std::string& k = kids_;
    k.clear();
    markKids(k, node.firstMark, page);
    for (NodeId c = node.firstChild; c; c = tree_.node(c).next) {
      const Node& child = tree_.node(c);
      if (child.slot) {
        markKids(k, child.firstMark, page);
      } else if (number(c)) {
        appendReference(k, number(c));
        k += ' ';
      }
    }
    if (form) {
      appendReference(k, form);
      k += ' ';
    }
    if (!k.empty()) {
      k.pop_back();
      const bool one = k.find(' ') == std::string::npos;
      body += one ? " /K " : " /K [";
      body += k;
      if (!one) body += ']';
    }
    if (node.type == tagging::Type::TH) body += " /ID " + objects_.literal(headerId(id)) + " /A << /O /Table /Scope /Column >>";
    if (node.type == tagging::Type::TD && node.header && number(node.header))
      body += " /A << /O /Table /Headers [" + objects_.literal(headerId(node.header)) + "] >>";
    if (node.lang) body += " /Lang " + objects_.literal(*node.lang);
    if (node.alt) body += " /Alt " + objects_.text(QString::fromStdString(*node.alt).toStdU16String());
    if (const std::string read = tree_.readInstead(id); !read.empty())
      body += " /ActualText " + objects_.text(QString::fromStdString(read).toStdU16String());
    body += " >>";
    objects_.object(number(id), body);
  }

  // A header cell's identifier, unique in the document: "TH" and its node.
  static std::string headerId(NodeId node) { return "TH" + std::to_string(node.index()); }

  // The identifiers' name tree: every TH by its /ID, in the keys' byte order.
  std::string idTree() const {
    std::vector<std::pair<std::string, int>> ids;
    for (std::size_t i = 0; i < tree_.nodes().size(); ++i)
      if (tree_.nodes()[i].type == tagging::Type::TH && numbers_[i]) ids.emplace_back(headerId(NodeId(i)), numbers_[i]);
    if (ids.empty()) return {};
    std::sort(ids.begin(), ids.end());
    std::string out = " /IDTree << /Names [";
    for (const auto& [id, number] : ids) {
      out += objects_.literal(id) + ' ';
      appendReference(out, number);
      out += ' ';
    }
    out.pop_back();
    return out + "] >>";
  }

  static void appendInt(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }

  static void appendReference(std::string& out, int number) {
    appendInt(out, number);
    out += " 0 R";
  }

  std::string parentTreeObject(const TaggedWidget* widget, int form) const {
    std::string out = "<< /Nums [";
    const std::vector<std::vector<NodeId>>& pages = tree_.parentTree();
    for (std::size_t p = 0; p < pages.size(); ++p) {
      appendInt(out, static_cast<int>(p));
      out += " [";
      for (const NodeId element : pages[p]) {
        appendReference(out, number(element));
        out += ' ';
      }
      if (!pages[p].empty()) out.pop_back();
      out += "]\n";
    }
    if (widget) out += std::to_string(widget->structParent) + ' ' + reference(form);
    return out + "] >>";
  }

  PdfObjects& objects_;
  const tagging::StructureTree& tree_;
  const std::vector<int>& pages_;
  const std::vector<bool> kept_;
  std::vector<int> numbers_;  // by node: its object, 0 for none
  std::string body_, kids_;
};

}  // namespace

std::string writeStructure(PdfObjects& objects, const tagging::StructureTree& tree, const std::vector<int>& pages,
                           const TaggedWidget* widget) {
  return StructureWriter(objects, tree, pages).write(widget);
}

}  // namespace bp::pdf
