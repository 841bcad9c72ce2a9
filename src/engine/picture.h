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

 private:
  QImage image_;
};

}  // namespace bp::engine
