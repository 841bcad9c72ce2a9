// A colour as the operator that sets it: neutral colours as grey levels, the
// others as RGB, for filling or for stroking.
#pragma once
#include <string>

#include "engine/model.h"

namespace bp::pdf {

std::string colourOperator(engine::Rgb rgb, bool stroke = false);

}  // namespace bp::pdf
