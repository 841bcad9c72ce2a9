// libcurl, loaded when a job first talks to a server (a time-stamping
// authority). libcurl brings its TLS, Kerberos, LDAP and SSH libraries along;
// linked into the program they were set up at every start, also by the many
// jobs that never use them.
#pragma once
#include <curl/curl.h>

namespace bp::curl {

struct CurlLibrary {
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_perform) easyPerform;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
};

// The library's entry points, loaded and globally initialised on first use.
// Throws data::Failure "libcurl cannot be loaded: REASON" (or "libcurl has no
// SYMBOL", or "libcurl cannot be initialised").
const CurlLibrary& library();

}  // namespace bp::curl
