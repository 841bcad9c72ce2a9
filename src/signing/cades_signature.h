// Detached CAdES signatures (CMS SignedData, SHA-256) as PAdES asks for them:
// signed attributes content-type, message-digest and signing-certificate-v2,
// and no signing time (the PDF's signature dictionary carries the time); the
// signer's certificate and the chain; optionally an RFC 3161 time-stamp token
// over the signature value as the unsigned attribute
// signature-time-stamp-token.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "signing/openssl_handles.h"
#include "signing/signing_key.h"

namespace bp::signing {

using Sha256 = std::array<unsigned char, 32>;

// Gives the time-stamp token (DER) over a signature value; throws data::Failure.
using TimeStamper = std::function<std::string(const std::string& signatureValue)>;

// The signatures of one key. What all its signatures share (the signer's
// identity, its certificate's hash, the chain) is set up once; each
// signature then differs only in its message digest, its value and its
// time-stamp.
class CadesSigner {
 public:
  // Throws data::Failure when OpenSSL cannot set the signer up.
  explicit CadesSigner(const SigningKey& key);

  // The DER of the signature over content whose SHA-256 digest is `digest`.
  // Throws data::Failure when the key cannot sign or the time-stamp fails.
  std::string sign(const Sha256& digest, const TimeStamper& timeStamper = {});

 private:
  const SigningKey& key_;
  CmsPtr cms_;
  CMS_SignerInfo* signer_ = nullptr;  // owned by cms_
};

}  // namespace bp::signing
