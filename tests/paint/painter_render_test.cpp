// Painting a hand-built page onto an image.
#include <gtest/gtest.h>

#include <QBuffer>

#include "engine/picture.h"
#include "paint/painter.h"
#include "text/measure.h"

namespace bp::paint {

using namespace engine;
namespace {

// Paints pages made of hand-built items with renderPage and checks single pixels or the amount of
// ink in a rectangle, so no report or layout takes part. The factories build on each other: line
// and label start from box and change what differs. Where no resolution is given, one page pixel
// is one image pixel and item coordinates can be read straight off the image; at 192 dpi they
// double. Colours carry a full alpha byte because QImage::pixel returns one.
constexpr QRgb kInk = 0xFF000000, kPaper = 0xFFFFFFFF, kGrey = 0xFF000000 | kScrollBar;

Item box(double x, double y, double w, double h, std::optional<Rgb> fill = kWhite) {
  Item item;
  item.kind = ElementKind::Box;
  item.x = x, item.y = y, item.w = w, item.h = h;
  item.fill = fill;
  return item;
}

Item line(double x, double y, double w, double h) {
  Item item = box(x, y, w, h, std::nullopt);
  item.kind = ElementKind::HorLine;
  return item;
}

// The baseline lies one ascent below y, which puts the text at the top of its box. The line holds
// its own copy of the font, so a test that changes the item's font must change the line's too.
Item label(double x, double y, double w, double h, const std::string& text, std::optional<Rgb> fill = std::nullopt) {
  Item item = box(x, y, w, h, fill);
  item.kind = ElementKind::Label;
  item.font = {"宋体", 12, false};
  item.text = text;
  item.lines.push_back({x, y + text::ascent(item.font), text, item.font});
  return item;
}

// Counts inked (clearly not white) pixels in the rectangle [x0, x1) x [y0, y1).
int ink(const QImage& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  // Clamped to the image, so callers may pass rectangles that reach past its edges without reading
  // invalid pixels.
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) count += qGray(image.pixel(x, y)) < 192;
  return count;
}

struct Pixel {
  int x, y;
  QRgb colour;
};

void expectPixels(const QImage& image, std::initializer_list<Pixel> pixels) {
  for (const Pixel& p : pixels) EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << "pixel " << p.x << "," << p.y;
}

TEST(PainterRender, ImageIsA4AtTheResolution) {
  // A4 is 210 x 297 mm: 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded. At 192 dpi
  // the size is rounded afresh, so the width is 1587 and not twice 794.
  EXPECT_EQ(renderPage(Page{}, 96).size(), QSize(794, 1123));
  const QImage big = renderPage(Page{}, 192);
  EXPECT_EQ(big.size(), QSize(1587, 2245));
  EXPECT_EQ(big.pixel(800, 1000), kPaper);
}

TEST(PainterRender, BoxBorderLiesInsideAndNeighboursShareIt) {
  Page page;
  page.items = {box(10, 10, 50, 20, kScrollBar), box(100, 10, 30, 20), box(129, 10, 30, 20), box(200, 50, 40, 1),
                box(300, 50, 40, 20, std::nullopt)};
  const QImage image = renderPage(page);
  expectPixels(image, {
                          {10, 10, kInk},    {59, 10, kInk},    {10, 29, kInk},   {59, 29, kInk},    {30, 29, kInk},
                          {9, 10, kPaper},   {60, 15, kPaper},  {30, 30, kPaper}, {30, 9, kPaper},   {11, 11, kGrey},
                          {58, 28, kGrey},   {128, 15, kPaper}, {129, 15, kInk},  {130, 15, kPaper}, {158, 15, kInk},
                          {159, 15, kPaper}, {220, 49, kPaper}, {220, 50, kInk},  {220, 51, kPaper},
                      });
  // A box without fill leaves what lies below it.
  Page covered;
  covered.items = {box(300, 50, 40, 20, kScrollBar), box(300, 50, 40, 20, std::nullopt)};
  expectPixels(renderPage(covered), {{320, 60, kGrey}, {300, 60, kInk}});
}

TEST(PainterRender, LineLiesOnTheMiddleRow) {
  struct Case {
    double y, h;
    int row;
  } const cases[] = {{99, 2, 100}, {120, 1, 120}, {130, 5, 132}, {140, 4, 142}};
  // The row is y plus half the height, rounded down: 130 + 5 / 2 gives 132. An ink count of 100
  // over the whole page proves that the line is a single row of its full width.
  for (const Case& c : cases) {
    Page page;
    page.items = {line(20, c.y, 100, c.h)};
    const QImage image = renderPage(page);
    EXPECT_EQ(ink(image, 0, 0, 794, 1123), 100) << c.y;
    expectPixels(image, {{20, c.row, kInk}, {119, c.row, kInk}, {120, c.row, kPaper}, {19, c.row, kPaper}});
  }
}

TEST(PainterRender, OnePageLineIsScaleDevicePixelsThick) {
  Page page;
  page.items = {line(10, 10, 10, 1), box(40, 40, 10, 10)};
  const QImage image = renderPage(page, 192);
  expectPixels(image, {{25, 19, kPaper},
                       {25, 20, kInk},
                       {25, 21, kInk},
                       {25, 22, kPaper},
                       {79, 90, kPaper},
                       {80, 90, kInk},
                       {81, 90, kInk},
                       {82, 90, kPaper},
                       {97, 90, kPaper},
                       {98, 90, kInk},
                       {99, 90, kInk},
                       {100, 90, kPaper}});
}

TEST(PainterRender, TextInksInsideItsBoxOnly) {
  const std::string han = "\xD6\xD0\xCE\xC4\xD7\xD6";  // 中文字
  Page page;
  page.items = {label(100, 200, 100, 13, han, kWhite), label(100, 300, 30, 13, han + han)};
  const QImage image = renderPage(page);
  // Three characters of 12 px end at 100 + 36 = 136, well inside the 100 px box.
  EXPECT_GT(ink(image, 100, 200, 136, 213), 30);
  EXPECT_EQ(ink(image, 0, 0, 794, 200), 0);
  EXPECT_EQ(ink(image, 136, 195, 794, 220), 0);
  // The second text is cut at its box (30 px: two and a half characters).
  EXPECT_GT(ink(image, 100, 300, 130, 313), 20);
  EXPECT_EQ(ink(image, 130, 290, 794, 330), 0);
}

// A text set at a half-pixel size inks as wide as it measures at that size.
TEST(PainterRender, HalfPixelSizesDrawAtTheirSize) {
  const std::string han =
      "\xD6\xD0\xCE\xC4\xD7\xD6\xD6\xD0\xCE\xC4\xD7\xD6\xD6\xD0\xCE\xC4\xD7\xD6\xD6\xD0";  // 10 hanzi
  for (const double px : {7.0, 7.5, 10.5, 11.0}) {
    Item item = label(100, 200, 300, 20, han);
    item.font.px = px;
    item.lines = {{100, 200 + text::ascent(item.font), han, item.font}};
    Page page;
    page.items = {item};
    const QImage image = renderPage(page, 192);
    const int right = static_cast<int>(2 * (100 + 10 * px));  // device px at 192 dpi
    EXPECT_GT(ink(image, right - 2 * static_cast<int>(px), 400, right, 440), 10) << px;
    EXPECT_EQ(ink(image, right + 1, 380, 1587, 460), 0) << px;
    EXPECT_EQ(ink(image, 0, static_cast<int>(2 * (200 + px)) + 2, 1587, 500), 0) << px;
  }
}

TEST(PainterRender, TextFillAndColourAreTheItems) {
  Item item = label(100, 100, 60, 14, "W", kScrollBar);
  item.color = kNavy;
  Page page;
  page.items = {item};
  const QImage image = renderPage(page);
  expectPixels(image, {{159, 113, kGrey}, {160, 113, kPaper}});
  int blue = 0, other = 0;
  for (int y = 100; y < 114; ++y)
    for (int x = 100; x < 106; ++x) {
      const QRgb p = image.pixel(x, y);
      if (p == kGrey) continue;
      // Smoothed glyph edges mix navy with the grey fill, which keeps red and green level and blue
      // no lower than red. The 2 allows for rounding.
      if (std::abs(qRed(p) - qGreen(p)) > 2 || qBlue(p) < qRed(p)) ++other;  // not navy over grey
      // Counts strongly blue pixels, so the test cannot pass when no text is drawn at all.
      if (qBlue(p) > qRed(p) + 40) ++blue;
    }
  EXPECT_GT(blue, 3);
  EXPECT_EQ(other, 0);
}

TEST(PainterRender, GlyphsDoNotDriftAlongALongLine) {
  // 60 half-width characters at 13 px: 6.5 px each, the last one starts at 383.5.
  const std::string text = std::string(59, ' ') + "I";
  Item item = label(0, 100, 794, 13, text);
  item.font = item.lines[0].font = {"宋体", 13, false};
  Page page;
  page.items = {item};
  const QImage image = renderPage(page);
  // 59 * 6.5 = 383.5. With advances rounded to 6 or 7 px the letter would start at 354 or 413,
  // outside the columns checked for it.
  EXPECT_EQ(ink(image, 0, 90, 383, 120), 0);
  EXPECT_GT(ink(image, 383, 90, 390, 120), 3);
  EXPECT_EQ(ink(image, 391, 90, 794, 120), 0);
}

TEST(PainterRender, ControlCharactersAreNotDrawn) {
  Page plain, controls;
  plain.items = {label(100, 100, 200, 13, "ab cd")};
  controls.items = {label(100, 100, 200, 13,
                          "ab\t \x01"
                          "cd")};
  EXPECT_TRUE(renderPage(controls) == renderPage(plain));
}

TEST(PainterRender, PictureAtNaturalSizeClippedToItsBox) {
  QImage red(40, 30, QImage::Format_RGB32);
  // Black in spite of the variable's name, so that ink() counts each of its pixels.
  red.fill(Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(red.save(&buffer, "JPG", 100));
  Item item = box(200, 200, 30, 50, std::nullopt);
  item.kind = ElementKind::Picture;
  item.picture = Picture::fromJpeg(bytes.toStdString());
  // The picture spans columns 195 to 234 and the box 200 to 229, so it is cut on both sides. Its
  // 30 rows from 210 fit in the box, which leaves 30 x 30 pixels.
  item.pictureX = 195, item.pictureY = 210;
  Page page;
  page.items = {item};
  const QImage image = renderPage(page);
  EXPECT_EQ(ink(image, 0, 0, 794, 1123), 30 * 30);  // columns 200..229, rows 210..239
  EXPECT_EQ(ink(image, 200, 210, 230, 240), 30 * 30);
}

}  // namespace
}  // namespace bp::paint
