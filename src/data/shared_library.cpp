#include "data/shared_library.h"

#include <dlfcn.h>

#include "data/failure.h"

namespace bp::data {

SharedLibrary::SharedLibrary(const char* soname, const std::string& role, int flags)
    : handle_(::dlopen(soname, flags)), role_(role) {
  if (!handle_) throw Failure(role_ + " cannot be loaded: " + ::dlerror());
}

void* SharedLibrary::address(const char* symbol) const {
  ::dlerror();
  void* found = ::dlsym(handle_, symbol);
  if (!found) throw Failure(role_ + " has no " + symbol);
  return found;
}

}  // namespace bp::data
