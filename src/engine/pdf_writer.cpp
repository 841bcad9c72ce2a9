// PDF output of a whole page store, through the page-by-page writer.
#include "engine/painter.h"
#include "engine/pdf_file.h"

namespace bp::engine {

void writePdf(const PageStore& pages, const std::string& path) {
  PdfFile file(path, pages.title);
  for (const Page& page : pages.pages) file.addPage(page);
  file.finish();
}

}  // namespace bp::engine
