// A signing key in a PKCS#11 token, through libp11: the private key never
// leaves the token, which makes every signature.
#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "data/failure.h"
#include "signing/p11_library.h"
#include "signing/pkcs11_uri.h"
#include "signing/signing_key.h"

namespace bp::signing {

namespace {

bool matches(const std::string& wanted, const char* actual) {
  return wanted.empty() || (actual && wanted == actual);
}

bool sameId(const std::string& wanted, const unsigned char* id, std::size_t length) {
  return wanted.empty() || (length == wanted.size() && std::memcmp(id, wanted.data(), length) == 0);
}

// Processes of ours open and close a module's tokens one at a time, holding a
// lock on the module's file meanwhile: a file-backed token (SoftHSM2) read by
// one process while another's login writes it is seen half-written, as no
// token, no slots or a wrong PIN. Signing needs no lock. A process that ends
// lets go of its lock.
class ModuleLock {
 public:
  explicit ModuleLock(const std::string& module) : fd_(::open(module.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~ModuleLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;

 private:
  int fd_;
};

// The module, its slots and the session stay open as long as the key: the
// key's operations go through them. Letting go finalizes the module, so that
// a process made by fork afterwards starts its own.
class TokenKey : public SigningKey {
 public:
  TokenKey(const std::string& uri, const std::string& module, const Pin& pin) : uri_(uri), module_(module) {
    const ModuleLock lock(module_);
    const std::optional<Pkcs11Uri> wanted = parsePkcs11Uri(uri);
    if (!wanted) fail("it is not a PKCS#11 URI");
    try {
      p11();
    } catch (const data::Failure& failure) {
      fail(failure.what());
    }
    // Tried here first, so that why it cannot be loaded goes into our message.
    void* loadable = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loadable) fail("cannot load the PKCS#11 module " + module + ": " + ::dlerror());
    context_ = p11().ctxNew();
    const bool loaded = context_ && p11().ctxLoad(context_, module.c_str()) == 0;
    ::dlclose(loadable);
    if (!loaded) {
      if (context_) p11().ctxFree(context_);
      context_ = nullptr;
      fail("cannot load the PKCS#11 module " + module);
    }
    if (p11().enumerateSlots(context_, &slots_, &slotCount_) != 0) fail("the PKCS#11 module lists no slots");
    PKCS11_SLOT* slot = findSlot(*wanted);
    if (!slot) fail("no token matches it");
    PKCS11_TOKEN* token = slot->token;
    if (token->loginRequired) {
      if (!pin.given()) fail("the token needs a PIN (--sign-pin-file or " + std::string(kPinVariable) + ")");
      if (token->userPinLocked) fail("the token's PIN is locked");
      if (p11().openSession(slot, 0) != 0 || p11().login(slot, 0, pin.text().c_str()) != 0)
        fail("the PIN is wrong");
    }
    PKCS11_KEY* key = findKey(token, *wanted);
    if (!key) fail("the token holds no such private key");
    PKCS11_CERT* certificate = findCertificate(token, *key, *wanted);
    if (!certificate) fail("the token holds no certificate for the key");
    key_.reset(p11().getPrivateKey(key));
    if (!key_) fail("the token does not give the key's use");
    X509_up_ref(certificate->x509);
    certificate_.reset(certificate->x509);
    ERR_clear_error();
  }

  ~TokenKey() override {
    const ModuleLock lock(module_);
    close();
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    close();
    ERR_clear_error();
    throw data::Failure("Cannot open the signing key " + uri_ + ": " + why);
  }

  void close() {
    key_.reset();
    if (slots_) p11().releaseAllSlots(context_, slots_, slotCount_);
    slots_ = nullptr;
    if (context_) {
      p11().ctxUnload(context_);
      p11().ctxFree(context_);
    }
    context_ = nullptr;
  }

  PKCS11_SLOT* findSlot(const Pkcs11Uri& wanted) const {
    for (unsigned i = 0; i < slotCount_; ++i) {
      PKCS11_TOKEN* token = slots_[i].token;
      if (token && token->initialized && matches(wanted.token, token->label) &&
          matches(wanted.manufacturer, token->manufacturer) && matches(wanted.model, token->model) &&
          matches(wanted.serial, token->serialnr))
        return &slots_[i];
    }
    return nullptr;
  }

  static PKCS11_KEY* findKey(PKCS11_TOKEN* token, const Pkcs11Uri& wanted) {
    PKCS11_KEY* keys = nullptr;
    unsigned count = 0;
    if (p11().enumerateKeys(token, &keys, &count) != 0) return nullptr;
    for (unsigned i = 0; i < count; ++i)
      if (keys[i].isPrivate && matches(wanted.object, keys[i].label) && sameId(wanted.id, keys[i].id, keys[i].id_len))
        return &keys[i];
    return nullptr;
  }

  // The certificate of the key: the one with the key's id, else (for tokens
  // that set no ids) the one with its label.
  static PKCS11_CERT* findCertificate(PKCS11_TOKEN* token, const PKCS11_KEY& key, const Pkcs11Uri& wanted) {
    PKCS11_CERT* certificates = nullptr;
    unsigned count = 0;
    if (p11().enumerateCerts(token, &certificates, &count) != 0) return nullptr;
    for (unsigned i = 0; i < count; ++i)
      if (key.id_len > 0 && sameId(std::string(reinterpret_cast<const char*>(key.id), key.id_len), certificates[i].id,
                                   certificates[i].id_len))
        return &certificates[i];
    for (unsigned i = 0; i < count; ++i)
      if (key.label && matches(key.label, certificates[i].label) && matches(wanted.object, certificates[i].label))
        return &certificates[i];
    return nullptr;
  }

  std::string uri_, module_;
  PKCS11_CTX* context_ = nullptr;
  PKCS11_SLOT* slots_ = nullptr;
  unsigned slotCount_ = 0;
};

}  // namespace

std::unique_ptr<SigningKey> openTokenKey(const std::string& uri, const std::string& module, const Pin& pin) {
  return std::make_unique<TokenKey>(uri, module, pin);
}

}  // namespace bp::signing
