#include "data/program_module.h"
#include "security/security_module.h"

namespace bp::security {

const SecurityModule& module() {
  // A failed load throws out of the initialisation: the next use tries again.
  static const SecurityModule& loaded = *static_cast<const SecurityModule*>(
      data::loadProgramModule("billprintzenlor-security.so", kModuleEntry, "signing and encryption"));
  return loaded;
}

}  // namespace bp::security
