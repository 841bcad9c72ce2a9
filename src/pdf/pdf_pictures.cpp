#include "pdf/pdf_pictures.h"

#include "pdf/pdf_bytes.h"

namespace bp::pdf {

namespace {

// Pixels are compressed for every job, like the pages: speed over size.
constexpr int kPixelsLevel = 1;

std::string rgbPixels(const QImage& image) {
  std::string rgb;
  rgb.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 3);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      rgb += static_cast<char>(qRed(line[x]));
      rgb += static_cast<char>(qGreen(line[x]));
      rgb += static_cast<char>(qBlue(line[x]));
    }
  }
  return rgb;
}

// The resource name of the image object `number`.
std::string imageName(int number) { return "Im" + std::to_string(number); }

}  // namespace

const std::string& PdfPictures::name(const engine::Picture& picture) {
  const auto found = names_.find(&picture);
  if (found != names_.end()) return found->second;
  const int number = write(picture);
  numbers_.push_back(number);
  return names_.emplace(&picture, imageName(number)).first->second;
}

int PdfPictures::write(const engine::Picture& picture) {
  const QImage& image = picture.image();
  const std::string dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width()) +
                                 " /Height " + std::to_string(image.height()) +
                                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
  const int number = objects_.add();
  if (!picture.jpeg().empty())
    objects_.stream(number, dictionary + "/Filter /DCTDecode ", picture.jpeg());
  else
    objects_.deflated(number, dictionary, rgbPixels(image), kPixelsLevel);
  return number;
}

void PdfPictures::writeResources(syntax::Writer& pictures) const {
  for (const int number : numbers_) pictures.name(imageName(number)).reference(number);
}

}  // namespace bp::pdf
