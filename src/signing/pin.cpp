#include "signing/pin.h"

#include <optional>

namespace bp::signing {

Pin readPin(const SigningOptions& options) {
  if (!options.pinPath.empty()) return data::readSecretLine(options.pinPath, "PIN file");
  if (std::optional<data::Secret> pin = data::takeSecretFromEnvironment(kPinVariable)) return Pin(std::move(*pin));
  return {};
}

}  // namespace bp::signing
