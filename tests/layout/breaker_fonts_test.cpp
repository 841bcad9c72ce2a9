// The breakers with the real fonts: the advances they measure with, the line
// counts at the widths the documents use, and the invariants of breaking over
// many realistic and unusual values, above all that every display line of a
// table breaker fits its cell in the cell's font.
#include <gtest/gtest.h>

#include <random>

#include "gb.h"
#include "layout/breaker_metrics.h"
#include "layout/gb_chars.h"
#include "layout/line_breaker.h"
#include "text/measure.h"
#include "text/wrap.h"

namespace bp::layout {
namespace {

using test::breakText;
using test::gb;
using test::times;

const text::Font kCellFont{"新宋体", 11};

TEST(BreakerAdvance, IsTheLargerOfBreakerFontAndCellFont) {
  const struct {
    const char* ch;
    double advance;
  } cases[] = {
      {"i", 5.5}, {"l", 5.5}, {" ", 5.5},  // narrow in the breaker font: the cell font's half em
      {"m", 8},   {"w", 8},   {"0", 6},    // wider in the breaker font
      {"中", 11}, {"　", 11}, {"（", 11},  // Chinese: one em in both
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(breakerAdvance(gb(c.ch)), c.advance) << c.ch;
}

struct CountCase {
  int width;
  const char* value;  // UTF-8
  std::vector<const char*> lines;
};

TEST(BreakerWidths, LineCountAndLinesAtTheDocumentsWidths) {
  const CountCase cases[] = {
      // business types, 84 px in both documents
      {84, "申购", {"申购"}},
      {84, "认购确认", {"认购确认"}},
      {84, "转托管转入", {"转托管转入"}},
      {84, "基金转换转入", {"基金转换转", "入"}},
      {84, "非交易过户转出", {"非交易过户", "转出"}},
      // fund names, 146 px in a statement
      {146, "南方稳健成长贰号", {"南方稳健成长贰号"}},
      {146, "华夏回报证券投资基金A", {"华夏回报证券投资基金A"}},
      {146, "南方稳健成长贰号证券投资基金", {"南方稳健成长贰号证券投", "资基金"}},
      // the same names at 110 px in a confirmation
      {110, "华夏成长混合", {"华夏成长混合"}},
      {110, "南方稳健成长贰号", {"南方稳健成长贰", "号"}},
      {110, "南方稳健成长贰号证券投资基金", {"南方稳健成长贰", "号证券投资基金"}},
      // the address breaker, 252 px
      {252, "北京市西城区金融大街甲九号金融街中心南楼五层", {"北京市西城区金融大街甲九号金融街中心南楼", "五层"}},
  };
  for (const auto& c : cases) {
    LineBreaker breaker(c.width);
    std::vector<std::string> expected;
    for (const char* l : c.lines) expected.push_back(gb(l));
    EXPECT_EQ(breakText(breaker, gb(c.value)), expected) << c.width << " " << c.value;
    EXPECT_EQ(breaker.lineCount(), static_cast<int>(expected.size())) << c.value;
  }
}

TEST(BreakerWidths, EmptyTextIsOneEmptyLine) {
  for (const int width : {252, 84, 146, 110}) {
    LineBreaker breaker(width);
    breaker.clear();
    breaker.add("");
    EXPECT_EQ(breaker.lineCount(), 1) << width;
    EXPECT_EQ(breaker.line(0), "") << width;
  }
}

// --- invariants over many values ---

std::vector<std::string> sampleValues() {
  std::vector<std::string> values;
  for (const char* v : {"沪深300ETF联接",
                        "中证500",
                        "易方达沪深300ETF联接A",
                        "嘉实中证500指数增强A",
                        "富国天惠精选成长混合(LOF)",
                        "招商中证白酒指数(LOF)A",
                        "华夏 成长 混合",
                        "华夏  成长   混合",
                        "博时 Global Fund",
                        "Invesco Great Wall",
                        "a b c d e f g h i j k l m n o p",
                        "illillillillillillillillill",
                        "iiii iiii iiii iiii iiii iiii",
                        "WWWWWWWWWWWWWWWWWWWW",
                        "mmmmmmmmmmmmmmmmmmmm",
                        "ABC123def456GHI789jkl000",
                        "2008-04-01至2008-06-30",
                        "中欧价值发现混合Ａ",
                        "广发纳斯达克100ETF联接人民币(QDII)C",
                        "  前导空格的基金",
                        "结尾空格的基金   ",
                        "全角　空格　基金　名称",
                        "1",
                        "i",
                        " ",
                        "x                                       y"})
    values.push_back(gb(v));
  const std::string hanzi = gb("华夏南方易方达嘉实博时富国招商广发中欧汇添富工银瑞信成长价值精选混合指数证券投资基金");
  for (int n = 1; n <= 40; ++n) values.push_back(hanzi.substr(0, 2 * static_cast<std::size_t>(n)));
  for (int n = 1; n <= 40; ++n) values.push_back(times("l", n));
  for (int n = 1; n <= 30; ++n) values.push_back(times(gb("中i"), n));

  // Random mixes from a fixed seed: the same values on every run.
  const std::vector<std::string> pieces = {gb("证"), gb("券"), gb("　"), gb("（"), "i", "l", "m", "W",
                                           "0",      "5",      " ",      "ETF",    "(", "A", "-", "  "};
  std::mt19937 random(20080630);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 40);
  for (int k = 0; k < 400; ++k) {
    std::string v;
    for (int n = length(random); n > 0; --n) v += pieces[piece(random)];
    values.push_back(v);
  }
  return values;
}

double breakerWidth(std::string_view text) {
  double w = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = gbCharLength(text, i);
    w += breakerAdvance(text.substr(i, n));
    i += n;
  }
  return w;
}

std::string_view withoutTrailingSpaces(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The run of non-space characters around byte position p of text.
std::string_view runAround(std::string_view text, std::size_t p) {
  std::size_t b = p, e = p;
  while (b > 0 && text[b - 1] != ' ') --b;
  while (e < text.size() && text[e] != ' ') ++e;
  return text.substr(b, e - b);
}

struct Serving {
  int width;  // breaker width
  int cell;   // width of the cells its lines are printed in; 0: none
};

class BreakingInvariants : public ::testing::TestWithParam<Serving> {};

TEST_P(BreakingInvariants, HoldForEveryValue) {
  const Serving s = GetParam();
  LineBreaker breaker(s.width);
  const double usable = breaker.usableWidth();
  for (const std::string& value : sampleValues()) {
    const auto lines = breakText(breaker, value);
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const auto& l : lines) joined += l;
    ASSERT_EQ(joined, value) << "round trip";

    std::size_t at = 0;  // byte position of the line in the value
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      const std::string_view content = withoutTrailingSpaces(line);
      EXPECT_LE(breakerWidth(content), usable) << value << " line " << i;
      if (s.cell > 0) {
        EXPECT_LE(text::textWidth(kCellFont, content), s.cell) << "cell fit: " << value << " line " << i;
        // The cell's own word wrap keeps the line whole.
        EXPECT_EQ(text::wrapText(kCellFont, line, s.cell), std::vector<std::string>{std::string(content)})
            << "cell wrap: " << value << " line " << i;
      }
      at += line.size();
      if (i + 1 == lines.size()) break;

      // Greedy: whatever starts the next line did not fit on this one.
      const std::string_view rest = std::string_view(value).substr(at);
      if (line.back() == ' ') {
        const std::string_view nextWord = rest.substr(0, rest.find(' '));
        EXPECT_GT(breakerWidth(line) + breakerWidth(nextWord), usable) << value << " line " << i;
      } else {
        // Broken inside a run: only a run wider than a whole line is broken, and
        // never inside a two-byte character.
        EXPECT_GT(breakerWidth(runAround(value, at)), usable) << value << " line " << i;
        EXPECT_GT(breakerWidth(line) + breakerWidth(rest.substr(0, gbCharLength(rest, 0))), usable)
            << value << " line " << i;
        std::size_t k = 0;
        while (k < at) k += gbCharLength(value, k);
        EXPECT_EQ(k, at) << "break inside a character: " << value;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DocumentWidths, BreakingInvariants,
                         ::testing::Values(Serving{252, 0}, Serving{84, 65}, Serving{146, 126}, Serving{110, 92}),
                         [](const auto& info) { return "Width" + std::to_string(info.param.width); });

}  // namespace
}  // namespace bp::layout
