// The pictures on the templates: our own JPEG files, compiled into the program.
#pragma once
#include <memory>

#include "engine/picture.h"

namespace bp::reports::pictures {

std::shared_ptr<const engine::Picture> logo();            // 201 x 40, statement and certificate
std::shared_ptr<const engine::Picture> statementSeal();   // 190 x 118
std::shared_ptr<const engine::Picture> certificateSeal(); // 190 x 120

}  // namespace bp::reports::pictures
