#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/failure.h"
#include "security/security_module.h"

namespace bp::security {

namespace {

constexpr const char* kFileName = "billprintzenlor-security.so";

// The folder of the running program.
std::string programFolder() {
  std::vector<char> path(4096);
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  const std::string program(path.data(), static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

const SecurityModule& load() {
  // Installed: PREFIX/lib/ARCH/billprintzenlor beside PREFIX/bin; in a build
  // folder, beside the program.
  const std::string folder = programFolder();
  std::string reason;
  for (const std::string& path :
       {folder + "/../" BP_SECURITY_MODULE_FOLDER "/" + kFileName, folder + "/" + kFileName}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // never unloaded
    if (!handle) {
      reason = ::dlerror();
      break;
    }
    using Entry = const SecurityModule* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kModuleEntry));
    if (!entry) throw data::Failure(std::string("The signing and encryption module ") + path + " has no " + kModuleEntry);
    return *entry();
  }
  if (reason.empty()) reason = std::string(kFileName) + " is not installed beside the program";
  throw data::Failure("The signing and encryption module cannot be loaded: " + reason);
}

}  // namespace

const SecurityModule& module() {
  // A failed load throws out of the initialisation: the next use tries again.
  static const SecurityModule& loaded = load();
  return loaded;
}

}  // namespace bp::security
