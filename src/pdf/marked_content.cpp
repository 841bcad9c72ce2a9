#include "pdf/marked_content.h"

namespace bp::pdf {

using tagging::Marking;

void MarkedContent::draw() {
  if (!tree_) return;
  if (open_ && openMarking_ == marking_ && (marking_ != Marking::Content || openNode_ == node_)) return;
  close();
  open(marking_, node_);
}

void MarkedContent::decoration() {
  if (!tree_) return;
  if (marking_ != Marking::Content) return draw();
  if (open_ && openMarking_ == Marking::Artifact) return;
  close();
  open(Marking::Artifact, {});
}

void MarkedContent::close() {
  if (!open_) return;
  content_ += "EMC\n";
  open_ = false;
}

void MarkedContent::open(Marking marking, tagging::NodeId node) {
  switch (marking) {
    case Marking::Artifact: content_ += "/Artifact BMC\n"; break;
    case Marking::Pagination: content_ += "/Artifact << /Type /Pagination /Subtype /Footer >> BDC\n"; break;
    case Marking::Content: {
      const int mcid = tree_->mark(node);
      content_ += '/';
      content_ += tagging::typeName(tree_->node(tree_->elementOf(node)).type);
      content_ += " << /MCID ";
      content_ += std::to_string(mcid);
      content_ += " >> BDC\n";
      break;
    }
  }
  open_ = true;
  openMarking_ = marking;
  openNode_ = node;
}

}  // namespace bp::pdf
