#include "signing/pin.h"

#include <cstdlib>

namespace bp::signing {

Pin readPin(const SigningOptions& options) {
  if (!options.pinPath.empty()) return data::readSecretLine(options.pinPath, "PIN file");
  if (const char* value = std::getenv(kPinVariable)) return data::Secret(value);
  return {};
}

}  // namespace bp::signing
