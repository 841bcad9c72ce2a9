// The JPEG bytes of the template pictures, compiled in from src/reports/pictures
// (generated at build time; drawn by scripts/make-pictures).
#pragma once
#include <string_view>

namespace bp::reports::pictures::data {

std::string_view logoJpeg();
std::string_view statementSealJpeg();
std::string_view certificateSealJpeg();

}  // namespace bp::reports::pictures::data
