#include "batch/document_setup.h"

#include "layout/line_breaker.h"
#include "reports/document.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::batch {

void warmUpDocuments() {
  text::installFonts();
  text::warmUpText();
  layout::Breakers breakers;
  for (const char* kind : {"0", "1", "2"}) reports::createDocument(kind, breakers);
}

}  // namespace bp::batch
