#include "pdf/colour.h"

#include "pdf/pdf_bytes.h"

namespace bp::pdf {

std::string colourOperator(engine::Rgb rgb, bool stroke) {
  const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  std::string out;
  if (r == g && g == b) {
    syntax::appendNumber(out, r / 255.0);
    return out + (stroke ? " G\n" : " g\n");
  }
  syntax::appendNumbers(out, {r / 255.0, g / 255.0, b / 255.0});
  return out + (stroke ? "RG\n" : "rg\n");
}

}  // namespace bp::pdf
