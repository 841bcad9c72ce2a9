#include "job/kind_fonts.h"

#include "job/empty_document.h"

namespace bp::job {

const pdf::FixedFonts* KindFonts::of(const std::string& kind, layout::Breakers& breakers) {
  if (const auto found = kinds_.find(kind); found != kinds_.end()) return found->second.get();
  std::unique_ptr<pdf::FixedFonts>& fonts = kinds_[kind];
  try {
    if (const std::optional<engine::PageStore> pages = pagesWithoutData(kind, breakers))
      fonts = std::make_unique<pdf::FixedFonts>(*pages);
  } catch (const std::exception&) {
    fonts.reset();  // each document cuts its own fonts, as it can
  }
  return fonts.get();
}

}  // namespace bp::job
