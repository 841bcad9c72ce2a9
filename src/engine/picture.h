// A JPEG picture decoded with libjpeg.
#pragma once
#include <QImage>
#include <memory>
#include <string>

namespace bp::engine {

class Picture {
 public:
  // Throws data::Failure when the bytes are no JPEG picture.
  static std::shared_ptr<const Picture> fromJpeg(const std::string& bytes);
  const QImage& image() const { return image_; }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  // The JPEG file itself when it is a plain three-component colour picture
  // (what a PDF takes as it is), else empty.
  const std::string& jpeg() const { return jpeg_; }

 private:
  QImage image_;
  std::string jpeg_;
};

}  // namespace bp::engine
