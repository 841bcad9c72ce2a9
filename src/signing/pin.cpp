#include "signing/pin.h"

#include <cstdlib>
#include <cstring>

namespace bp::signing {

namespace {

// The variable's value, then the variable gone: out of the environment that
// programs started later inherit, and its bytes ("NAME=value") wiped where
// they were, so that no process forked later holds them either.
Pin takeFromEnvironment(const char* name) {
  char* value = std::getenv(name);
  if (!value) return {};
  Pin pin{data::Secret(value)};
  const std::size_t nameLength = std::strlen(name), valueLength = std::strlen(value);
  char* entry = value - nameLength - 1;
  const bool inPlace = std::strncmp(entry, name, nameLength) == 0 && entry[nameLength] == '=';
  ::unsetenv(name);
  if (inPlace) ::explicit_bzero(entry, nameLength + 1 + valueLength);
  return pin;
}

}  // namespace

Pin readPin(const SigningOptions& options) {
  if (!options.pinPath.empty()) return data::readSecretLine(options.pinPath, "PIN file");
  return takeFromEnvironment(kPinVariable);
}

}  // namespace bp::signing
