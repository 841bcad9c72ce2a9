#include "layout/line_breaker.h"

#include <utility>

#include "layout/breaker_metrics.h"
#include "layout/gb_chars.h"

namespace bp::layout {

namespace {

// The box loses a 2-px sunken border on each side, its vertical scroll bar
// (17 px, present whether needed or not) and the text area's own margins of
// 1 px left and right. Usable widths at the widths in use:
//   MemoText      252 -> 229
//   mmoBusinName   84 ->  61  (serves cells of 65 px)
//   mmoFundName   146 -> 123  (statement cells of 126 px)
//   mmoFundName   110 ->  87  (confirmation cells of 92 px)
constexpr int kBorders = 2 + 2;
constexpr int kScrollBar = 17;
constexpr int kTextMargins = 1 + 1;

constexpr std::size_t kMaxLineBytes = 4096;
constexpr double kSlack = 1e-6;  // advances are sums of halves; guard rounding only

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Greedy breaking of one paragraph (text without line breaks). Lines break
// after spaces; spaces at a line end hang (take no width); a run of non-space
// characters wider than a whole line is broken between characters.
void breakParagraph(std::string_view text, double usable, const Advance& advance, std::vector<std::string>& out) {
  std::size_t lineStart = 0;
  double used = 0;     // width of the line up to its last non-space character
  double pending = 0;  // width of the spaces after it (they count only if a word follows)
  auto fits = [&](double w) { return used + pending + w <= usable + kSlack; };
  auto emit = [&](std::size_t end) {
    out.emplace_back(text.substr(lineStart, end - lineStart));
    lineStart = end;
    used = pending = 0;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    // One word (run of non-spaces) and the spaces after it.
    std::size_t wordEnd = i;
    double wordWidth = 0;
    while (wordEnd < text.size() && text[wordEnd] != ' ') {
      const std::size_t n = gbCharLength(text, wordEnd);
      wordWidth += advance(text.substr(wordEnd, n));
      wordEnd += n;
    }
    std::size_t spacesEnd = wordEnd;
    double spacesWidth = 0;
    while (spacesEnd < text.size() && text[spacesEnd] == ' ') {
      spacesWidth += advance(text.substr(spacesEnd, 1));
      ++spacesEnd;
    }

    if (lineStart < i && wordWidth > 0 && !fits(wordWidth)) emit(i);
    if (fits(wordWidth)) {
      used += pending + wordWidth;
    } else {
      // Wider than a whole line: as many characters per line as fit, at least one.
      for (std::size_t p = i; p < wordEnd;) {
        const std::size_t n = gbCharLength(text, p);
        const double w = advance(text.substr(p, n));
        if (lineStart < p && !fits(w)) emit(p);
        used += pending + w;
        pending = 0;
        p += n;
      }
    }
    pending = spacesWidth;
    i = spacesEnd;
  }
  emit(text.size());
}

// Paragraphs end at CR LF, a lone CR or a lone LF; the text after the last
// break (empty after add) is a paragraph of its own, and an empty paragraph
// is one empty display line, as in any text box.
void breakText(std::string_view text, double usable, const Advance& advance, std::vector<std::string>& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isLineBreak(text[i])) continue;
    breakParagraph(text.substr(start, i - start), usable, advance, out);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  breakParagraph(text.substr(start), usable, advance, out);
}

// A display line as the box returns it: at most 4096 bytes, cut at a character
// boundary so no half of a two-byte character is returned.
std::string capped(const std::string& line) {
  if (line.size() <= kMaxLineBytes) return line;
  std::size_t end = 0;
  while (end < line.size()) {
    const std::size_t n = gbCharLength(line, end);
    if (end + n > kMaxLineBytes) break;
    end += n;
  }
  return line.substr(0, end);
}

}  // namespace

LineBreaker::LineBreaker(int width) : LineBreaker(width, breakerAdvance) {}

LineBreaker::LineBreaker(int width, Advance advance) : width_(width), advance_(std::move(advance)) {}

void LineBreaker::setWidth(int px) { width_ = px; }

double LineBreaker::usableWidth() const { return width_ - kBorders - kScrollBar - kTextMargins; }

void LineBreaker::clear() { text_.clear(); }

void LineBreaker::add(const std::string& text) {
  text_ += text;
  text_ += "\r\n";
}

int LineBreaker::lineCount() const {
  relayout();
  const auto n = static_cast<int>(lines_.size());
  return (n > 0 && lines_.back().empty()) ? n - 1 : n;
}

std::string LineBreaker::line(int i) const {
  if (i < 0 || i >= lineCount()) return {};
  return capped(lines_[static_cast<std::size_t>(i)]);
}

std::vector<std::string> LineBreaker::linesAt(double factor) const {
  relayout();
  for (const auto& [f, lines] : scaled_)
    if (f == factor) return lines;
  // Advances times the factor against the usable width: the same breaks as
  // the advances against the usable width divided by it.
  std::vector<std::string> lines;
  breakText(text_, usableWidth() / factor, advance_, lines);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the break add() appends
  for (std::string& l : lines) l = capped(l);
  scaled_.emplace_back(factor, lines);
  return lines;
}

double LineBreaker::widthAt(std::string_view text, double factor) const {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = gbCharLength(text, i);
    width += advance_(text.substr(i, n));
    i += n;
  }
  return width * factor;
}

void LineBreaker::relayout() const {
  if (laidOutWidth_ == width_ && laidOutText_ == text_) return;
  laidOutWidth_ = width_;
  laidOutText_ = text_;
  scaled_.clear();
  lines_.clear();
  breakText(text_, usableWidth(), advance_, lines_);
}

}  // namespace bp::layout
