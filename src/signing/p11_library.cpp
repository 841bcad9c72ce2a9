#include "signing/p11_library.h"

#include <dlfcn.h>

#include "data/shared_library.h"

namespace bp::signing {

namespace {

P11Library load() {
  const data::SharedLibrary loaded("libp11.so.3", "libp11", RTLD_NOW | RTLD_LOCAL);
  P11Library l{};
  loaded.resolve("PKCS11_CTX_new", l.ctxNew);
  loaded.resolve("PKCS11_CTX_load", l.ctxLoad);
  loaded.resolve("PKCS11_CTX_unload", l.ctxUnload);
  loaded.resolve("PKCS11_CTX_free", l.ctxFree);
  loaded.resolve("PKCS11_enumerate_slots", l.enumerateSlots);
  loaded.resolve("PKCS11_release_all_slots", l.releaseAllSlots);
  loaded.resolve("PKCS11_open_session", l.openSession);
  loaded.resolve("PKCS11_login", l.login);
  loaded.resolve("PKCS11_logout", l.logout);
  loaded.resolve("PKCS11_enumerate_keys", l.enumerateKeys);
  loaded.resolve("PKCS11_enumerate_certs", l.enumerateCerts);
  loaded.resolve("PKCS11_get_private_key", l.getPrivateKey);
  return l;
}

}  // namespace

const P11Library& p11() {
  static const P11Library loaded = load();
  return loaded;
}

}  // namespace bp::signing
