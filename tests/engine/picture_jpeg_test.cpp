// JPEG pictures decoded with libjpeg.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "common/test_tools.h"
#include "data/failure.h"
#include "engine/picture.h"

namespace bp::engine {
namespace {

using test::jpegOf;

// Left half red, right half blue.
QImage twoColours(int width, int height, QImage::Format format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  return image.convertToFormat(format);
}

bool near(QRgb got, QRgb want) {
  return std::abs(qRed(got) - qRed(want)) < 24 && std::abs(qGreen(got) - qGreen(want)) < 24 &&
         std::abs(qBlue(got) - qBlue(want)) < 24;
}

TEST(PictureJpeg, DecodesSizeAndColours) {
  const auto picture = Picture::fromJpeg(jpegOf(twoColours(64, 40, QImage::Format_RGB32), 95));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 64);
  EXPECT_EQ(picture->height(), 40);
  EXPECT_TRUE(near(picture->image().pixel(4, 20), qRgb(255, 0, 0)));
  EXPECT_TRUE(near(picture->image().pixel(60, 20), qRgb(0, 0, 255)));
}

TEST(PictureJpeg, DecodesGreyPictures) {
  QImage grey(30, 20, QImage::Format_Grayscale8);
  grey.fill(QColor(200, 200, 200));
  const auto picture = Picture::fromJpeg(jpegOf(grey, 95));
  EXPECT_EQ(picture->width(), 30);
  EXPECT_TRUE(near(picture->image().pixel(15, 10), qRgb(200, 200, 200)));
}

TEST(PictureJpeg, DecodesCmykPictures) {
  // Qt cannot write CMYK JPEG pictures; ImageMagick writes them the Adobe way.
  QProcess convert;
  convert.start("convert", {"-size", "20x10", "xc:rgb(255,0,0)", "-colorspace", "CMYK", "jpg:-"});
  ASSERT_TRUE(convert.waitForFinished(30000));
  const QByteArray bytes = convert.readAllStandardOutput();
  ASSERT_FALSE(bytes.isEmpty()) << convert.readAllStandardError().toStdString();
  const auto picture = Picture::fromJpeg(bytes.toStdString());
  EXPECT_EQ(picture->width(), 20);
  EXPECT_TRUE(near(picture->image().pixel(10, 5), qRgb(255, 0, 0)));
}

TEST(PictureJpeg, BytesThatAreNoJpegThrow) {
  const std::string good = jpegOf(twoColours(16, 16, QImage::Format_RGB32), 95);
  const std::string cases[] = {"", "not a picture at all", std::string("\xFF\xD8\xFF", 3), good.substr(0, 20)};
  for (const std::string& bytes : cases) EXPECT_THROW(Picture::fromJpeg(bytes), data::Failure) << bytes.size();
}

}  // namespace
}  // namespace bp::engine
