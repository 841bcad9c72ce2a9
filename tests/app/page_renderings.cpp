#include "page_renderings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

namespace {

constexpr int kDpi = 300;
constexpr int kBlock = 9;  // px at kDpi: squares of two blocks a side, kSquareMm

// The squares of a PPM image (P6, 8 bits) of a page.
PageSquares squaresOf(const std::string& ppm) {
  PageSquares squares;
  std::size_t at = 2;
  int header[3] = {0, 0, 0};  // width, height, largest value
  for (int& value : header) {
    while (at < ppm.size() && (std::isspace(static_cast<unsigned char>(ppm[at])) || ppm[at] == '#'))
      at = ppm[at] == '#' ? ppm.find('\n', at) : at + 1;
    while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at]))) value = value * 10 + (ppm[at++] - '0');
  }
  const int width = header[0], height = header[1];
  ++at;  // one blank ends the header
  if (ppm.compare(0, 2, "P6") != 0 || header[2] != 255 || ppm.size() < at + 3ull * width * height) return squares;

  // Ink of each block (grey as 0.299 R + 0.587 G + 0.114 B), then of each square of 2 x 2 blocks.
  const int blockColumns = width / kBlock, blockRows = height / kBlock;
  std::vector<double> ink(static_cast<std::size_t>(blockColumns) * blockRows, 0);
  const auto* pixel = reinterpret_cast<const unsigned char*>(ppm.data()) + at;
  for (int y = 0; y < blockRows * kBlock; ++y) {
    const unsigned char* p = pixel + 3ull * width * y;
    double* row = &ink[static_cast<std::size_t>(y / kBlock) * blockColumns];
    for (int x = 0; x < blockColumns * kBlock; ++x, p += 3)
      row[x / kBlock] += 255 - (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
  }
  squares.columns = blockColumns - 1;
  squares.rows = blockRows - 1;
  squares.darkness.resize(static_cast<std::size_t>(squares.columns) * squares.rows);
  const double full = 255.0 * 4 * kBlock * kBlock;
  for (int r = 0; r < squares.rows; ++r)
    for (int c = 0; c < squares.columns; ++c) {
      const auto block = [&](int dc, int dr) { return ink[static_cast<std::size_t>(r + dr) * blockColumns + c + dc]; };
      squares.darkness[static_cast<std::size_t>(r) * squares.columns + c] =
          static_cast<float>((block(0, 0) + block(1, 0) + block(0, 1) + block(1, 1)) / full);
    }
  return squares;
}

std::vector<std::string> command(Renderer renderer, const std::string& pdf, const std::string& folder, int page) {
  const std::string dpi = std::to_string(kDpi), first = std::to_string(page);
  switch (renderer) {
    case Renderer::Poppler: {
      std::vector<std::string> argv{"pdftoppm", "-r", dpi};
      if (page > 0) argv.insert(argv.end(), {"-f", first, "-l", first});
      argv.insert(argv.end(), {pdf, folder + "/page"});
      return argv;
    }
    case Renderer::MuPdf: {
      std::vector<std::string> argv{"mutool", "draw", "-q", "-N", "-r", dpi, "-o", folder + "/page-%04d.ppm", pdf};
      if (page > 0) argv.push_back(first);
      return argv;
    }
    case Renderer::Ghostscript: {
      std::vector<std::string> argv{"gs",
                                    "-q",
                                    "-dNOPAUSE",
                                    "-dBATCH",
                                    "-dSAFER",
                                    "-sDEVICE=ppmraw",
                                    "-dTextAlphaBits=4",
                                    "-dGraphicsAlphaBits=4",
                                    "-r" + dpi};
      if (page > 0) argv.insert(argv.end(), {"-dFirstPage=" + first, "-dLastPage=" + first});
      argv.insert(argv.end(), {"-sOutputFile=" + folder + "/page-%04d.ppm", pdf});
      return argv;
    }
  }
  return {};
}

}  // namespace

const char* nameOf(Renderer renderer) {
  switch (renderer) {
    case Renderer::Poppler: return "poppler";
    case Renderer::MuPdf: return "MuPDF";
    case Renderer::Ghostscript: return "Ghostscript";
  }
  return "";
}

Rendering render(Renderer renderer, const std::string& pdf, const std::string& folder, int page) {
  const std::string images = folder + "/" + nameOf(renderer);
  std::filesystem::create_directories(images);
  Rendering rendering;
  const RunResult drawn = runProgram(command(renderer, pdf, images, page), {}, 300);
  rendering.exitCode = drawn.exitCode;
  rendering.messages = drawn.out + drawn.err;
  // Page by page, in order (the names count up with the same number of digits).
  for (const std::string& name : filesIn(images)) {
    const std::string path = images + "/" + name;
    rendering.pages.push_back(squaresOf(readFile(path)));
    std::remove(path.c_str());
  }
  return rendering;
}

Lack worstLack(const PageSquares& page, const PageSquares& other, const PageSquares& another) {
  Lack worst;
  const int columns = std::min({page.columns, other.columns, another.columns});
  const int rows = std::min({page.rows, other.rows, another.rows});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const double lack = std::min(other.at(c, r), another.at(c, r)) - page.at(c, r);
      if (lack > worst.darkness) worst = {lack, c, r};
    }
  return worst;
}

}  // namespace bp::test
