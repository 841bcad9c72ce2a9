// The signer's private key and certificate, opened from a PKCS#12 file or
// found in a PKCS#11 token (where the key stays: the token signs), with the
// certificates that go with it.
#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "signing/openssl_handles.h"
#include "signing/pin.h"
#include "signing/signing_options.h"

namespace bp::signing {

class SigningKey {
 public:
  virtual ~SigningKey() = default;

  EVP_PKEY* privateKey() const { return key_.get(); }
  X509* certificate() const { return certificate_.get(); }
  // Intermediate certificates, in the order given; the signer's is not among them.
  const std::vector<X509Ptr>& chain() const { return chain_; }
  // Adds a certificate to the chain, unless it is there already or is the signer's own.
  void addToChain(X509Ptr certificate) {
    if (X509_cmp(certificate.get(), certificate_.get()) == 0) return;
    for (const X509Ptr& held : chain_)
      if (X509_cmp(held.get(), certificate.get()) == 0) return;
    chain_.push_back(std::move(certificate));
  }

 protected:
  PkeyPtr key_;
  X509Ptr certificate_;
  std::vector<X509Ptr> chain_;
};

// Opens the key that `options.key` names, with the certificates of
// --sign-chain. Throws data::Failure "Cannot open the signing key KEY: why"
// (the file or token is missing, the PIN is wrong, no such object); the PIN
// is never part of a message.
std::unique_ptr<SigningKey> openSigningKey(const SigningOptions& options, const Pin& pin);

// The two kinds of key, for openSigningKey.
std::unique_ptr<SigningKey> openPkcs12Key(const std::string& path, const Pin& pin);
std::unique_ptr<SigningKey> openTokenKey(const std::string& uri, const std::string& module, const Pin& pin);

// The certificates of a PEM file, in order. Throws data::Failure.
std::vector<X509Ptr> readCertificates(const std::string& path);

}  // namespace bp::signing
