#include "pdf/page_tree.h"

#include <string>

#include "pdf/syntax_writer.h"

namespace bp::pdf {

void writePageTree(PdfObjects& objects, int number, const std::vector<int>& pages) {
  std::string out;
  syntax::Writer body(out);
  body.open().name("Type").name("Pages").name("Count").number(pages.size()).name("Kids").openArray();
  objects.object(number, body.references(pages).closeArray().close().text());
}

}  // namespace bp::pdf
