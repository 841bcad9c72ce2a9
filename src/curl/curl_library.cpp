/*
 * Opens libcurl at run time, fills a table with its entry points and gives every caller that same
 * table, built once even when threads ask together.
 */
#include "curl/curl_library.h"

#include <dlfcn.h>

#include "data/failure.h"
#include "data/shared_library.h"

namespace bp::curl {

namespace {

CurlLibrary load() {
  const data::SharedLibrary loaded("libcurl.so.4", "libcurl", RTLD_NOW | RTLD_LOCAL);
  CurlLibrary l{};
  loaded.resolve("curl_easy_init", l.easyInit);
  loaded.resolve("curl_easy_cleanup", l.easyCleanup);
  loaded.resolve("curl_easy_setopt", l.easySetopt);
  loaded.resolve("curl_easy_perform", l.easyPerform);
  loaded.resolve("curl_easy_getinfo", l.easyGetinfo);
  loaded.resolve("curl_easy_strerror", l.easyStrerror);
  loaded.resolve("curl_slist_append", l.slistAppend);
  loaded.resolve("curl_slist_free_all", l.slistFreeAll);
  // Needed only here, so it stays out of the table; it runs before the table is returned, so no
  // caller can make a handle before the global set-up succeeded.
  decltype(&::curl_global_init) globalInit = nullptr;
  loaded.resolve("curl_global_init", globalInit);
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw data::Failure("libcurl cannot be initialised");
  return l;
}

}  // namespace

const CurlLibrary& library() {
  // A failed load throws out of the initialisation, so the next use tries again.
  static const CurlLibrary loaded = load();
  return loaded;
}

}  // namespace bp::curl
