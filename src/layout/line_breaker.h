// A hidden fixed-width word-wrapping text box: breaks one text into display lines.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bp::layout {

// Advance in px of one character: a single byte, or a lead byte (0x81..0xFE)
// together with its trail byte.
using Advance = std::function<double(std::string_view gbChar)>;

class LineBreaker {
 public:
  // Measures with breakerAdvance (breaker_metrics.h).
  explicit LineBreaker(int width);
  // Measures with the given advance (tests, other fonts).
  LineBreaker(int width, Advance advance);

  void setWidth(int px);
  int width() const { return width_; }
  // The width text may take: the width less border, scroll bar and text margins.
  double usableWidth() const;

  void clear();
  // After clear: the box holds the text followed by one line break.
  void add(const std::string& text);
  // Display lines of the added text; an empty text counts as 1.
  int lineCount() const;
  // Display line i (from 0), at most 4096 bytes; empty at or past lineCount().
  std::string line(int i) const;

  // The box with its font at `factor` times its size (advances scaled, the
  // usable width as it is): the display lines of the added text, each at most
  // 4096 bytes, and the width of a text in that font.
  std::vector<std::string> linesAt(double factor) const;
  double widthAt(std::string_view text, double factor) const;

 private:
  // Breaks the text on first use after a change; the same text at the same
  // width is not broken again (the print hooks of a two-row cell ask three
  // times for the same value).
  void relayout() const;
  int width_;
  Advance advance_;
  std::string text_;
  mutable std::vector<std::string> lines_;
  mutable std::string laidOutText_;
  mutable int laidOutWidth_ = -1;
  // linesAt of the text and width laid out, by factor (the upper and lower
  // texts of a two-row cell each ask for the same sizes).
  mutable std::vector<std::pair<double, std::vector<std::string>>> scaled_;
};

// The three breakers of the main window.
struct Breakers {
  LineBreaker MemoText{252};     // address breaker
  LineBreaker mmoBusinName{84};  // business-type breaker
  LineBreaker mmoFundName{110};  // fund-name breaker (146 during a statement)
};

}  // namespace bp::layout
