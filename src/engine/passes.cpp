#include "engine/passes.h"

#include "engine/layout.h"

namespace bp::engine {

// A throw from before-print leaves no page.
PageStore generatePass(Report& report) {
  report.beforePrint();
  return layoutReport(report);
}

PageStore preparePass(Report& report) { return generatePass(report); }

PageStore previewPass(Report& report) { return generatePass(report); }

int preparePassCount(Report& report) {
  report.beforePrint();
  return countPages(report);
}

}  // namespace bp::engine
