// A tagged PDF's structure tree as objects: one structure element for each
// node the tree keeps, the parent tree that leads from every page's MCIDs
// (and the signature's widget) back to them, and the structure tree root.
#pragma once
#include <string>
#include <vector>

#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"
#include "tagging/structure_tree.h"

namespace bp::pdf {

// An annotation that takes part in the structure: a Form element refers to it.
struct TaggedWidget {
  int annotation = 0;    // its object
  int page = 0;          // the object of the page it lies on
  int structParent = 0;  // its key in the parent tree (the annotation's /StructParent)
};

// Writes the elements of `tree` whose pages are the objects `pages` (in
// order), with a Form element for `widget` at the document's end when there
// is one. Strings go through `objects` (encrypted when the file is). The
// catalog's entries go to `catalog`: /MarkInfo, /StructTreeRoot and /Lang.
void writeStructure(PdfObjects& objects, const tagging::StructureTree& tree, const std::vector<int>& pages,
                    const TaggedWidget* widget, syntax::Writer& catalog);

}  // namespace bp::pdf
