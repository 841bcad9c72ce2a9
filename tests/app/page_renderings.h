// A PDF's pages drawn by three renderers (poppler's pdftoppm, MuPDF's mutool
// draw, Ghostscript) and compared at a coarse scale. Each page becomes the
// mean darkness of squares of 1.5 mm (overlapping by half), from a drawing at
// 300 dpi in colour turned grey here, the same way for all three: their
// anti-aliasing, their ways with thin strokes and their grey conversions fall
// below the scale, while a glyph, a line or a picture one of them leaves out
// does not.
#pragma once
#include <string>
#include <vector>

namespace bp::test {

enum class Renderer { Poppler, MuPdf, Ghostscript };
inline constexpr Renderer kRenderers[] = {Renderer::Poppler, Renderer::MuPdf, Renderer::Ghostscript};
const char* nameOf(Renderer renderer);

// Darkness of each square of a page: 0 white, 1 black.
struct PageSquares {
  int columns = 0, rows = 0;
  std::vector<float> darkness;
  double at(int column, int row) const { return darkness[static_cast<std::size_t>(row) * columns + column]; }
};
inline constexpr double kSquareMm = 1.5;

struct Rendering {
  int exitCode = -1;
  std::string messages;  // all the renderer printed: its warnings and errors
  std::vector<PageSquares> pages;
};

// Draws the pages of `pdf` (only page `page`, counted from 1, when it is not
// 0), using `folder` for the renderer's images.
Rendering render(Renderer renderer, const std::string& pdf, const std::string& folder, int page = 0);

// The square where `page` lacks most of the ink both other renderings have there.
struct Lack {
  double darkness = 0;
  int column = 0, row = 0;
};
Lack worstLack(const PageSquares& page, const PageSquares& other, const PageSquares& another);

// Less than this is the renderers' own difference; a glyph of the smallest
// text, a line of one pixel or a picture left out lacks more.
inline constexpr double kMissingInk = 0.12;

}  // namespace bp::test
