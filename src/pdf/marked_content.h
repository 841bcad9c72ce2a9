// The marked-content sequences of a page's content stream: what is read is
// drawn inside a sequence tagged with an MCID of its structure element, and
// everything else (boxes, rules, backgrounds, the blanks of a form, page
// furniture) inside an artifact. A sequence is begun when the
// first drawing of its kind comes and ended when a drawing of another kind
// does, so that consecutive decoration shares one artifact; content begun
// again after a piece of decoration gets a new MCID. Without a structure tree
// (an untagged file) nothing is marked.
#pragma once
#include <string>

#include "tagging/structure_tree.h"

namespace bp::pdf {

class MarkedContent {
 public:
  MarkedContent(std::string& content, tagging::StructureTree* tree) : content_(content), tree_(tree) {}

  // What the drawings that follow are: content of `node`, or decoration.
  void use(tagging::Marking marking, tagging::NodeId node = {}) {
    marking_ = marking;
    node_ = node;
  }
  // Before a drawing of what is in use: its sequence is open.
  void draw();
  // Before decoration within content in use (a blank of a form): an
  // artifact is open (the artifact in use, if that is one).
  void decoration();
  // Ends the open sequence: before a Q that ends what was begun outside it,
  // and at the end of the page.
  void close();

 private:
  void open(tagging::Marking marking, tagging::NodeId node);

  std::string& content_;
  tagging::StructureTree* tree_;  // none: nothing is marked
  tagging::Marking marking_ = tagging::Marking::Artifact;
  tagging::NodeId node_;
  bool open_ = false;
  tagging::Marking openMarking_ = tagging::Marking::Artifact;
  tagging::NodeId openNode_;
};

}  // namespace bp::pdf
