// libp11, loaded when a job first opens a key in a token: the jobs that sign
// with a PKCS#12 file, or do not sign, never set it up.
#pragma once
#include <libp11.h>

namespace bp::signing {

struct P11Library {
  decltype(&::PKCS11_CTX_new) ctxNew;
  decltype(&::PKCS11_CTX_load) ctxLoad;
  decltype(&::PKCS11_CTX_unload) ctxUnload;
  decltype(&::PKCS11_CTX_free) ctxFree;
  decltype(&::PKCS11_enumerate_slots) enumerateSlots;
  decltype(&::PKCS11_release_all_slots) releaseAllSlots;
  decltype(&::PKCS11_open_session) openSession;
  decltype(&::PKCS11_login) login;
  decltype(&::PKCS11_logout) logout;
  decltype(&::PKCS11_enumerate_keys) enumerateKeys;
  decltype(&::PKCS11_enumerate_certs) enumerateCerts;
  decltype(&::PKCS11_get_private_key) getPrivateKey;
};

// The library's entry points. Throws data::Failure "libp11 cannot be loaded:
// REASON" (or "libp11 has no SYMBOL").
const P11Library& p11();

}  // namespace bp::signing
