#include "printing/cups_library.h"

#include <dlfcn.h>

#include "data/shared_library.h"

namespace bp::printing {

namespace {

CupsLibrary load() {
  // Global: Qt's print support loads the same library and keeps using it.
  const data::SharedLibrary library("libcups.so.2", "The printing library libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
  CupsLibrary l{};
  library.resolve("httpAssembleURIf", l.assembleUri);
  library.resolve("ippNewRequest", l.newRequest);
  library.resolve("ippAddString", l.addString);
  library.resolve("ippDelete", l.deleteIpp);
  library.resolve("cupsDoRequest", l.doRequest);
  library.resolve("cupsLastError", l.lastError);
  library.resolve("cupsLastErrorString", l.lastErrorString);
  library.resolve("httpConnect2", l.connect);
  library.resolve("httpClose", l.close);
  library.resolve("cupsServer", l.server);
  library.resolve("ippPort", l.port);
  library.resolve("cupsEncryption", l.encryption);
  library.resolve("cupsPrintFile", l.printFile);
  return l;
}

}  // namespace

const CupsLibrary& cups() {
  static const CupsLibrary library = load();
  return library;
}

}  // namespace bp::printing
