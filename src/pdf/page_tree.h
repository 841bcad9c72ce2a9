// A PDF's page tree: one node that holds every page, its kids sixteen to a
// line.
#pragma once
#include <vector>

#include "pdf/pdf_objects.h"

namespace bp::pdf {

// Object `number`: the /Pages node whose kids are the page objects `pages`, in order.
void writePageTree(PdfObjects& objects, int number, const std::vector<int>& pages);

}  // namespace bp::pdf
