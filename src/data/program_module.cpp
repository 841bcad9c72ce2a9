#include "data/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "data/failure.h"

namespace bp::data {

namespace {

// The folder of the running program.
std::string programFolder() {
  std::vector<char> path(4096);
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  const std::string program(path.data(), static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

}  // namespace

const void* loadProgramModule(const char* fileName, const char* entryName, const std::string& role) {
  const std::string folder = programFolder();
  std::string reason;
  for (const std::string& path : {folder + "/../" BP_MODULE_FOLDER "/" + fileName, folder + "/" + fileName}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // never unloaded
    if (!handle) {
      reason = ::dlerror();
      break;
    }
    using Entry = const void* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, entryName));
    if (!entry) throw Failure("The " + role + " module " + path + " has no " + entryName);
    return entry();
  }
  if (reason.empty()) reason = std::string(fileName) + " is not installed beside the program";
  throw Failure("The " + role + " module cannot be loaded: " + reason);
}

}  // namespace bp::data
