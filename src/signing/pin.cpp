#include "signing/pin.h"

#include <optional>

#include "data/failure.h"

namespace bp::signing {

Pin readPin(const SigningOptions& options) {
  // Out of the environment in any case: the run's processes never hold it there.
  std::optional<data::Secret> fromEnvironment = data::takeSecretFromEnvironment(kPinVariable);
  if (!options.pinPath.empty()) return data::readSecretLine(options.pinPath, "PIN file");
  if (fromEnvironment) return Pin(std::move(*fromEnvironment));
  return {};
}

std::shared_ptr<const data::Secret> readTimestampPassword(const SigningOptions& options) {
  std::optional<data::Secret> fromEnvironment = data::takeSecretFromEnvironment(kTimestampPasswordVariable);
  if (options.timestampUser.empty()) return nullptr;
  if (!options.timestampPasswordPath.empty())
    return std::make_shared<data::Secret>(
        data::readSecretLine(options.timestampPasswordPath, "time-stamping password file"));
  if (fromEnvironment) return std::make_shared<data::Secret>(std::move(*fromEnvironment));
  throw data::Failure("The time-stamping authority's password for " + options.timestampUser +
                      " is not given: use --timestamp-password-file or " + kTimestampPasswordVariable);
}

}  // namespace bp::signing
