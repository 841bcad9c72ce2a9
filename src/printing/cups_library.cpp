#include "printing/cups_library.h"

#include <dlfcn.h>

#include <string>

#include "data/failure.h"

namespace bp::printing {

namespace {

constexpr const char* kLibrary = "libcups.so.2";

template <typename F>
void resolve(void* handle, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(handle, name));
  if (!entry) throw data::Failure(std::string("The printing library ") + kLibrary + " has no " + name);
}

CupsLibrary load() {
  // Never unloaded: Qt's print support keeps using the same library.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) throw data::Failure(std::string("Cannot load the printing library ") + kLibrary + ": " + dlerror());
  CupsLibrary l{};
  resolve(handle, "httpAssembleURIf", l.assembleUri);
  resolve(handle, "ippNewRequest", l.newRequest);
  resolve(handle, "ippAddString", l.addString);
  resolve(handle, "ippDelete", l.deleteIpp);
  resolve(handle, "cupsDoRequest", l.doRequest);
  resolve(handle, "cupsLastError", l.lastError);
  resolve(handle, "cupsLastErrorString", l.lastErrorString);
  resolve(handle, "httpConnect2", l.connect);
  resolve(handle, "httpClose", l.close);
  resolve(handle, "cupsServer", l.server);
  resolve(handle, "ippPort", l.port);
  resolve(handle, "cupsEncryption", l.encryption);
  return l;
}

}  // namespace

const CupsLibrary& cups() {
  static const CupsLibrary library = load();
  return library;
}

}  // namespace bp::printing
