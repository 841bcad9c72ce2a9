// A process's fixed fonts, one set per document kind: the glyphs its
// template draws whatever the data, found on the pages of the kind's document
// made from a data file without data (its dates aside: a document cannot be
// made without them) and cut and compressed when the kind is first met.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "pdf/fixed_fonts.h"

namespace bp::layout {
struct Breakers;
}

namespace bp::job {

class KindFonts {
 public:
  // The fonts of the kind ("0", "1", "2"); none for another kind, or when
  // they cannot be made (each document then has fonts of its own only).
  const pdf::FixedFonts* of(const std::string& kind, layout::Breakers& breakers);

 private:
  std::map<std::string, std::unique_ptr<pdf::FixedFonts>> kinds_;
};

}  // namespace bp::job
