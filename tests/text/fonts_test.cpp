// The font mapping and exact measuring.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "text/codec.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::text {
namespace {

const std::string kHan = "\xD6\xD0";  // 中

TEST(TextFonts, EachTemplateFaceMapsOntoItsFont) {
  struct Case {
    const char* face;
    const char* family;
  } const cases[] = {
      {"宋体", "AR PL UMing CN"},
      {"新宋体", "AR PL UMing CN"},
      {"Times New Roman", "Liberation Serif"},
      {"MS Sans Serif", "MS Sans Serif"},
  };
  for (const Case& c : cases) {
    for (const bool bold : {false, true}) {
      EXPECT_EQ(QFontInfo(qfont({c.face, 12, bold})).family().toStdString(), c.family) << c.face << " bold " << bold;
    }
  }
}

TEST(TextFonts, ChineseInLatinFacesComesFromTheSongFont) {
  for (const char* face : {"Times New Roman", "MS Sans Serif", "宋体"}) {
    QTextLayout layout(QString::fromUtf8("基金"), qfont({face, 14, false}));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName().toLower();
    EXPECT_EQ(families, QStringList{"ar pl uming cn"}) << face;
  }
}

TEST(TextFonts, SecondInstallIsHarmless) {
  EXPECT_NO_THROW(installFonts());
  EXPECT_EQ(QFontInfo(qfont({"宋体", 13, false})).family(), "AR PL UMing CN");
}

TEST(TextFonts, SongAdvancesAreHalfAndFullEmAtEverySize) {
  // Half-pixel sizes too: the sizes values are set in to fit their boxes.
  for (const double px : {11.0, 12.0, 13.0, 15.0, 24.0, 10.5, 7.5, 7.0}) {
    for (const char* face : {"宋体", "新宋体"}) {
      const Font font{face, px, false};
      EXPECT_DOUBLE_EQ(textWidth(font, "A"), px / 2.0) << face << px;
      EXPECT_DOUBLE_EQ(textWidth(font, "0123456789.,"), 12 * px / 2.0) << face << px;
      EXPECT_DOUBLE_EQ(textWidth(font, kHan), px) << face << px;
      EXPECT_DOUBLE_EQ(textWidth(font, "\xA3\xBA\xA1\xA2"), 2 * px) << face << px;  // ：、
      EXPECT_DOUBLE_EQ(textWidth(font, "ab" + kHan + "c"), 2.5 * px) << face << px;
    }
  }
  EXPECT_DOUBLE_EQ(textWidth({"宋体", 13, true}, "Ab" + kHan), 26.0);
}

TEST(TextFonts, LatinFacesKeepTheirDesignAdvances) {
  struct Case {
    Font font;
    std::string text;
    double width;
  } const cases[] = {
      {{"Times New Roman", 16, false}, "0123456789", 80.0},  // digits 0.5 em
      {{"Times New Roman", 16, false}, " ", 4.0},            // space 0.25 em
      {{"Times New Roman", 15, false}, kHan, 15.0},          // Chinese comes from the Song face
      {{"MS Sans Serif", 11, false}, "abcdef", 33.0},       {{"MS Sans Serif", 11, false}, "0123456789", 60.0},
      {{"MS Sans Serif", 11, false}, "m w", 19.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(textWidth(c.font, c.text), c.width) << c.font.family << " " << c.text;
}

TEST(TextFonts, WidthIsTheWidthQtDrawsWithoutKerningOrLigatures) {
  for (const Font& font :
       {Font{"Times New Roman", 13, false}, Font{"Times New Roman", 16, true}, Font{"宋体", 15, false}}) {
    const std::string text = "AVAWAY fi ffl To. " + kHan;
    EXPECT_NEAR(textWidth(font, text), QFontMetricsF(qfont(font)).horizontalAdvance(toUnicode(text)), 1e-9)
        << font.family << font.px;
  }
  EXPECT_DOUBLE_EQ(textWidth({"宋体", 12, false}, ""), 0.0);
  // Control characters are not drawn and take no room.
  EXPECT_DOUBLE_EQ(textWidth({"宋体", 12, false}, "a\tb\r\n\x01\x7F"), 12.0);
}

TEST(TextFonts, LineHeightIsTheEmAndAscentSplitsItLikeTheFace) {
  EXPECT_DOUBLE_EQ(lineHeight({"宋体", 12, false}), 12.0);
  EXPECT_DOUBLE_EQ(lineHeight({"Times New Roman", 15, false}), 15.0);
  EXPECT_NEAR(ascent({"宋体", 12, false}), 11.0, 0.05);
  for (const double px : {11.0, 13.0, 24.0, 9.5}) {
    const double a = ascent({"新宋体", px, false});
    EXPECT_GT(a, px * 0.8) << px;
    EXPECT_LT(a, px) << px;
  }
}

}  // namespace
}  // namespace bp::text
