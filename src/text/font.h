// A font as the templates name it: the face, its size in px and its weight.
#pragma once
#include <string>

namespace bp::text {

struct Font {
  std::string family;  // as the template names it (UTF-8): "宋体", "新宋体", "Times New Roman", "MS Sans Serif"
  // Character height in px at 96 dpi (the em size): whole pixels in the
  // templates, half pixels where a value is set smaller to fit its box.
  double px = 13;
  bool bold = false;
};

}  // namespace bp::text
