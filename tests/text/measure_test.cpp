// Characters are measured from their face without laying a text out; the
// width must be the one Qt's text layout gives, in every face and size the
// templates use, also for characters the face lacks (taken from the fallback).
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "text/codec.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::text {
namespace {

TEST(TextMeasure, EachCharacterAsWideAsQtLaysItOut) {
  const Font fonts[] = {{"新宋体", 11, false},
                        {"新宋体", 13, false},
                        {"宋体", 12, false},
                        {"宋体", 16, true},
                        {"宋体", 24, true},
                        {"宋体", 14, false},
                        {"Times New Roman", 12, false},
                        {"Times New Roman", 14, true},
                        {"MS Sans Serif", 11, false}};
  std::string characters;
  for (char c = 0x20; c < 0x7F; ++c) characters += c;
  // Hanzi, full-width punctuation, symbols the Song face has at half width,
  // a four-byte code and a byte that is no character.
  characters += toGb(std::string_view("基金账户确认书“”：（），、。±×÷°§ⅰ￥"));
  characters += "\x81\x30\x86\x38\xFF";
  for (const Font& font : fonts) {
    const QFontMetricsF metrics(qfont(font));
    for (std::size_t i = 0; i < characters.size();) {
      std::size_t n = 1;
      const auto lead = static_cast<unsigned char>(characters[i]);
      if (lead >= 0x81 && lead <= 0xFE && i + 1 < characters.size())
        n = characters[i + 1] >= 0x30 && characters[i + 1] <= 0x39 ? 4 : 2;
      const std::string ch = characters.substr(i, n);
      EXPECT_EQ(textWidth(font, ch), metrics.horizontalAdvance(toUnicode(ch)))
          << font.family << " " << font.px << (font.bold ? " bold " : " ") << toUnicode(ch).toStdString();
      i += n;
    }
  }
}

// A half-pixel size is measured as Qt draws it: the font at twice the size, at
// half scale.
TEST(TextMeasure, HalfPixelSizesMeasureHalfTheDoubleSize) {
  const std::string characters = "Aa0 .," + toGb(std::string_view("基金（）±×"));
  for (const char* family : {"新宋体", "宋体", "Times New Roman"}) {
    for (const double px : {7.5, 10.5, 12.5}) {
      const Font half{family, px, false}, twice{family, 2 * px, false};
      EXPECT_EQ(drawScale(half), 0.5);
      EXPECT_EQ(qfont(half).pixelSize(), static_cast<int>(2 * px));
      const QFontMetricsF metrics(qfont(half));
      for (std::size_t i = 0; i < characters.size();) {
        const std::size_t n = static_cast<unsigned char>(characters[i]) >= 0x81 ? 2 : 1;
        const std::string ch = characters.substr(i, n);
        EXPECT_DOUBLE_EQ(textWidth(half, ch), textWidth(twice, ch) / 2) << family << " " << px << " " << ch;
        EXPECT_DOUBLE_EQ(textWidth(half, ch), metrics.horizontalAdvance(toUnicode(ch)) / 2) << family << " " << px;
        i += n;
      }
      EXPECT_DOUBLE_EQ(lineHeight(half), px);
    }
  }
  EXPECT_EQ(drawScale({"宋体", 11, false}), 1);
  EXPECT_EQ(qfont({"宋体", 11, false}).pixelSize(), 11);
}

}  // namespace
}  // namespace bp::text
