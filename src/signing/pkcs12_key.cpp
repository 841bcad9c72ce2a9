// A signing key in a PKCS#12 file.
#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/failure.h"
#include "signing/signing_key.h"

namespace bp::signing {

namespace {

class Pkcs12Key : public SigningKey {
 public:
  Pkcs12Key(EVP_PKEY* key, X509* certificate, STACK_OF(X509) * bundled) {
    key_.reset(key);
    certificate_.reset(certificate);
    // Certificate authorities the file bundles go with the signature, but
    // for roots: a verifier takes those from its own trust, never from the
    // document.
    CertificatesPtr owned(bundled);
    for (int i = 0; owned && i < sk_X509_num(owned.get()); ++i) {
      X509* ca = sk_X509_value(owned.get(), i);
      if (X509_check_issued(ca, ca) == X509_V_OK) continue;
      X509_up_ref(ca);
      chain_.emplace_back(ca);
    }
  }
};

}  // namespace

std::unique_ptr<SigningKey> openPkcs12Key(const std::string& path, const Pin& pin) {
  const auto fail = [&path](const std::string& why) -> std::unique_ptr<SigningKey> {
    ERR_clear_error();
    throw data::Failure("Cannot open the signing key " + path + ": " + why);
  };
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return fail(std::strerror(errno));
  Pkcs12Ptr p12(d2i_PKCS12_fp(file, nullptr));
  std::fclose(file);
  if (!p12) return fail("it is not a PKCS#12 file");
  // Opened as OpenSSL's own parsing opens it: a file with a MAC is checked
  // with the password given, else with the empty and with the absent password
  // (tools write either for "no password"); a file without a MAC is not
  // checked, and its contents are read with what is given.
  const bool passwordGiven = pin.given() && !pin.text().empty();
  const std::string needed = "it needs a password (--sign-pin-file or " + std::string(kPinVariable) + ")";
  if (PKCS12_mac_present(p12.get()) && !PKCS12_verify_mac(p12.get(), pin.text().c_str(), -1) &&
      (passwordGiven || !PKCS12_verify_mac(p12.get(), nullptr, 0)))
    return fail(passwordGiven ? "the password is wrong" : needed);
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* bundled = nullptr;
  // PKCS12_parse tries the absent password itself where the empty one is
  // given and there is a MAC; without one, it is tried here.
  if (!PKCS12_parse(p12.get(), pin.text().c_str(), &key, &certificate, &bundled) &&
      (passwordGiven || PKCS12_mac_present(p12.get()) ||
       !PKCS12_parse(p12.get(), nullptr, &key, &certificate, &bundled)))
    return fail(PKCS12_mac_present(p12.get()) ? "it cannot be read" : passwordGiven ? "the password is wrong" : needed);
  auto opened = std::make_unique<Pkcs12Key>(key, certificate, bundled);
  if (!opened->privateKey()) return fail("it holds no private key");
  if (!opened->certificate()) return fail("it holds no certificate for its private key");
  return opened;
}

}  // namespace bp::signing
