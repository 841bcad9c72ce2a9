// Characters are measured from their face without laying a text out; the
// width must be the one Qt's text layout gives, in every face and size the
// templates use, also for characters the face lacks (taken from the fallback).
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "text/fonts.h"
#include "text/codec.h"
#include "text/measure.h"

namespace bp::text {
namespace {

TEST(TextMeasure, EachCharacterAsWideAsQtLaysItOut) {
  const Font fonts[] = {{"新宋体", 11, false}, {"新宋体", 13, false}, {"宋体", 12, false},   {"宋体", 16, true},
                        {"宋体", 24, true},    {"宋体", 14, false}, {"Times New Roman", 12, false},
                        {"Times New Roman", 14, true}, {"MS Sans Serif", 11, false}};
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
      if (lead >= 0x81 && lead <= 0xFE && i + 1 < characters.size()) n = characters[i + 1] >= 0x30 && characters[i + 1] <= 0x39 ? 4 : 2;
      const std::string ch = characters.substr(i, n);
      EXPECT_EQ(textWidth(font, ch), metrics.horizontalAdvance(toUnicode(ch)))
          << font.family << " " << font.px << (font.bold ? " bold " : " ") << toUnicode(ch).toStdString();
      i += n;
    }
  }
}

}  // namespace
}  // namespace bp::text
