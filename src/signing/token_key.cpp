// A signing key in a PKCS#11 token, through libp11: the private key never
// leaves the token, which makes every signature.
#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "data/failure.h"
#include "signing/p11_library.h"
#include "signing/pkcs11_uri.h"
#include "signing/signing_key.h"

namespace bp::signing {

namespace {

bool matches(const std::string& wanted, const char* actual) { return wanted.empty() || (actual && wanted == actual); }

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
    if (fd_ < 0) return;  // a module that cannot be opened does not load either: that is said then
    int locked;
    while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) error_ = errno;
  }
  ~ModuleLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;

  // The system's error when the lock could not be taken; 0 when it is held.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// The module, its slots and the session stay open as long as the key: the
// key's operations go through them. Letting go finalizes the module, so that
// a process made by fork afterwards starts its own.
class TokenKey : public SigningKey {
 public:
  TokenKey(const std::string& uri, const std::string& module, const Pin& pin) : uri_(uri), module_(module) {
    const ModuleLock lock(module_);
    if (lock.error()) fail("cannot lock the PKCS#11 module " + module + ": " + std::strerror(lock.error()));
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
    const auto [slot, key] = findKey(*wanted, pin);
    PKCS11_TOKEN* token = slot->token;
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

  bool tokenMatches(const PKCS11_TOKEN* token, const Pkcs11Uri& wanted) const {
    return token && token->initialized && matches(wanted.token, token->label) &&
           matches(wanted.manufacturer, token->manufacturer) && matches(wanted.model, token->model) &&
           matches(wanted.serial, token->serialnr);
  }

  // The key the URI names and its slot, logged in. The URI may match several
  // tokens: every one is looked through until the key is found, first those
  // that show a certificate of the key before logging in, so that the PIN
  // goes to another token only when none of those holds the key.
  std::pair<PKCS11_SLOT*, PKCS11_KEY*> findKey(const Pkcs11Uri& wanted, const Pin& pin) {
    std::vector<PKCS11_SLOT*> showing, others;
    for (unsigned i = 0; i < slotCount_; ++i)
      if (tokenMatches(slots_[i].token, wanted))
        (showsCertificate(slots_[i].token, wanted) ? showing : others).push_back(&slots_[i]);
    if (showing.empty() && others.empty()) fail("no token matches it");
    showing.insert(showing.end(), others.begin(), others.end());
    for (PKCS11_SLOT* slot : showing)
      if (PKCS11_KEY* key = keyIn(slot, wanted, pin)) return {slot, key};
    fail("the token holds no such private key");
  }

  // The key in the slot's token, after logging in where the token asks it;
  // nullptr when the token holds no such key.
  PKCS11_KEY* keyIn(PKCS11_SLOT* slot, const Pkcs11Uri& wanted, const Pin& pin) {
    PKCS11_TOKEN* token = slot->token;
    if (token->loginRequired) {
      if (!pin.given()) fail("the token needs a PIN (--sign-pin-file or " + std::string(kPinVariable) + ")");
      if (token->userPinLocked) fail("the token's PIN is locked");
      if (p11().openSession(slot, 0) != 0) fail("the token cannot open a session");
      if (p11().login(slot, 0, pin.text().c_str()) != 0) fail("the PIN is wrong");
    }
    PKCS11_KEY* keys = nullptr;
    unsigned count = 0;
    if (p11().enumerateKeys(token, &keys, &count) == 0)
      for (unsigned i = 0; i < count; ++i)
        if (keys[i].isPrivate && matches(wanted.object, keys[i].label) && sameId(wanted.id, keys[i].id, keys[i].id_len))
          return &keys[i];
    if (token->loginRequired) p11().logout(slot);
    return nullptr;
  }

  // The token shows, without a login, a certificate with the URI's label and id.
  static bool showsCertificate(PKCS11_TOKEN* token, const Pkcs11Uri& wanted) {
    PKCS11_CERT* certificates = nullptr;
    unsigned count = 0;
    if (p11().enumerateCerts(token, &certificates, &count) != 0) return false;
    for (unsigned i = 0; i < count; ++i)
      if (matches(wanted.object, certificates[i].label) &&
          sameId(wanted.id, certificates[i].id, certificates[i].id_len))
        return true;
    return false;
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
