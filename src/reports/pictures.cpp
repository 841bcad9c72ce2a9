#include "reports/pictures.h"

#include "reports/pictures_data.h"

namespace bp::reports::pictures {

std::shared_ptr<const engine::Picture> logo() {
  static const auto picture = engine::Picture::fromJpeg(std::string(data::logoJpeg()));
  return picture;
}

std::shared_ptr<const engine::Picture> statementSeal() {
  static const auto picture = engine::Picture::fromJpeg(std::string(data::statementSealJpeg()));
  return picture;
}

std::shared_ptr<const engine::Picture> certificateSeal() {
  static const auto picture = engine::Picture::fromJpeg(std::string(data::certificateSealJpeg()));
  return picture;
}

}  // namespace bp::reports::pictures
