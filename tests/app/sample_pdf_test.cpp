// The sample bill data files written as PDFs by the real program: each file
// passes qpdf's check, poppler, MuPDF and Ghostscript draw every page without a
// warning, and the three drawings of each page agree at a coarse scale. That
// the comparison sees a glyph, a line or a picture one renderer leaves out is
// shown on copies of a sample with one of them taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "common/app_runner.h"
#include "common/test_tools.h"
#include "page_renderings.h"

namespace bp::test {
namespace {

// The sample written as a PDF in `dir`.
std::string samplePdf(const TempDir& dir, const std::string& sample) {
  const std::string data = dir / (sample + ".txt");
  const std::string pdf = dir / (sample + ".pdf");
  writeFile(data, readFile(BP_SOURCE_DIR "/examples/" + sample + ".txt"));
  const RunResult run = runApp({"--pdf", pdf, data, "FieldDelimiter=,", "TextQualifier=@"}, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return pdf;
}

std::string where(int column, int row) {
  std::ostringstream out;
  out << "at " << column * kSquareMm / 2 << " mm from the left, " << row * kSquareMm / 2 << " mm from the top";
  return out.str();
}

class SamplePdf : public ::testing::TestWithParam<const char*> {};

TEST_P(SamplePdf, ThreeRenderersDrawTheSamePages) {
  TempDir dir;
  const std::string pdf = samplePdf(dir, GetParam());
  const int pages = pdfInfo(pdf).pages;
  ASSERT_GT(pages, 0);
  std::vector<Rendering> drawn;
  for (const Renderer renderer : kRenderers) {
    drawn.push_back(render(renderer, pdf, dir.path()));
    EXPECT_EQ(drawn.back().exitCode, 0) << nameOf(renderer);
    EXPECT_EQ(drawn.back().messages, "") << nameOf(renderer);
    ASSERT_EQ(static_cast<int>(drawn.back().pages.size()), pages) << nameOf(renderer);
  }
  for (int page = 0; page < pages; ++page)
    for (std::size_t r = 0; r < drawn.size(); ++r) {
      const Lack lack = worstLack(drawn[r].pages[page], drawn[(r + 1) % 3].pages[page], drawn[(r + 2) % 3].pages[page]);
      EXPECT_LT(lack.darkness, kMissingInk)
          << nameOf(kRenderers[r]) << " lacks ink on page " << page + 1 << " " << where(lack.column, lack.row);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, SamplePdf,
                         ::testing::Values("statement", "statement-long", "confirmation", "certificate"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Copies of a PDF with one thing taken out of its first page's content, made
// on qpdf's editable form of the file (QDF) and mended with fix-qdf.
class Breaker {
 public:
  explicit Breaker(const std::string& pdf) {
    const RunResult qdf = runProgram({"qpdf", "--qdf", "--object-streams=disable", pdf, "-"});
    EXPECT_EQ(qdf.exitCode, 0) << qdf.err;
    std::istringstream in(qdf.out);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
  }

  // The second glyph of the first line of text of the smallest size drawn
  // once (not twice for bold), drawn white: the other glyphs keep their places.
  std::string withoutGlyph(const std::string& out) const {
    static const std::regex text(R"((BT /F\d+ ([\d.]+) Tf .*\[<[0-9a-fA-F]{4})([0-9a-fA-F]{4})(.*))");
    static const std::regex colour(R"([\d. ]+ (g|rg))");
    std::vector<std::string> lines = lines_;
    std::size_t best = 0;
    double smallest = 1e9;
    std::smatch m;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
      if (std::regex_match(lines[i], m, text) && std::regex_match(lines[i - 1], colour) &&
          lines[i + 1].rfind("/Span", 0) != 0 && std::stod(m[2]) < smallest)
        best = i, smallest = std::stod(m[2]);
    EXPECT_GT(best, 0u) << "no line of text drawn once";
    if (best > 0 && std::regex_match(lines[best], m, text))
      lines[best] = m[1].str() + ">] TJ 1 g [<" + m[3].str() + ">] TJ " + lines[best - 1] + " [<" + m[4].str();
    return write(lines, out);
  }

  // The first black line of one pixel.
  std::string withoutLine(const std::string& out) const {
    static const std::regex rule(R"([\d.]+ [\d.]+ [\d.]+ 1 re)");
    std::vector<std::string> lines = lines_;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
      if (lines[i - 1] == "0 g" && std::regex_match(lines[i], rule) && lines[i + 1] == "f") {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return write(lines, out);
      }
    ADD_FAILURE() << "no line";
    return write(lines, out);
  }

  // The first picture.
  std::string withoutPicture(const std::string& out) const {
    static const std::regex shown(R"((.* cm) /Im\d+ Do)");
    std::vector<std::string> lines = lines_;
    std::smatch m;
    for (std::string& line : lines)
      if (std::regex_match(line, m, shown)) {
        line = m[1];
        return write(lines, out);
      }
    ADD_FAILURE() << "no picture";
    return write(lines, out);
  }

 private:
  static std::string write(const std::vector<std::string>& lines, const std::string& out) {
    std::string qdf;
    for (const std::string& line : lines) qdf += line + '\n';
    writeFile(out + ".qdf", qdf);
    const RunResult fixed = runProgram({"sh", "-c", "fix-qdf < \"$0\" > \"$1\"", out + ".qdf", out});
    EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
    expectSoundPdf(out);
    return out;
  }

  std::vector<std::string> lines_;
};

TEST(SamplePdfComparison, SeesAGlyphALineOrAPictureOneRendererLeavesOut) {
  TempDir dir;
  const std::string pdf = samplePdf(dir, "statement");
  std::vector<PageSquares> whole;
  for (const Renderer renderer : kRenderers) {
    const Rendering drawn = render(renderer, pdf, dir.path(), 1);
    ASSERT_EQ(drawn.pages.size(), 1u) << nameOf(renderer);
    whole.push_back(drawn.pages[0]);
  }
  const Breaker breaker(pdf);
  const std::pair<const char*, std::string> broken[] = {{"glyph", breaker.withoutGlyph(dir / "no-glyph.pdf")},
                                                        {"line", breaker.withoutLine(dir / "no-line.pdf")},
                                                        {"picture", breaker.withoutPicture(dir / "no-picture.pdf")}};
  for (const auto& [what, file] : broken)
    for (std::size_t r = 0; r < whole.size(); ++r) {
      const Rendering drawn = render(kRenderers[r], file, dir.path(), 1);
      ASSERT_EQ(drawn.pages.size(), 1u) << what << " " << nameOf(kRenderers[r]);
      const Lack lack = worstLack(drawn.pages[0], whole[(r + 1) % 3], whole[(r + 2) % 3]);
      EXPECT_GE(lack.darkness, kMissingInk) << "the " << what << " left out by " << nameOf(kRenderers[r]);
    }
}

}  // namespace
}  // namespace bp::test
