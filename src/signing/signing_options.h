// What the command line asks of the signature on each PDF the program writes.
#pragma once
#include <memory>
#include <string>

#include "data/secret.h"

namespace bp::signing {

struct SigningOptions {
  std::string key;                    // --sign KEY: a PKCS#12 file or a PKCS#11 URI ("pkcs11:..."); empty: no signature
  std::string chainPath;              // --sign-chain FILE: intermediate certificates (PEM) that go with the signer's
  std::string pinPath;                // --sign-pin-file FILE: the PIN or password, else BILLPRINT_SIGN_PIN
  std::string modulePath;             // --pkcs11-module PATH: the token's PKCS#11 module; empty: p11-kit's proxy
  std::string timestampUrl;           // --timestamp-url URL: a time-stamping authority (RFC 3161); empty: none
  std::string timestampCaPath;        // --timestamp-ca FILE: the CAs the authority's certificate chains to; empty: none
  std::string timestampUser;          // --timestamp-user NAME: log in to the authority as NAME; empty: no login
  std::string timestampPasswordPath;  // --timestamp-password-file FILE, else BILLPRINT_TIMESTAMP_PASSWORD
  // The login's password, read once (readTimestampPassword) before the key is
  // opened; the run's workers, made by fork, use it.
  std::shared_ptr<const data::Secret> timestampPassword;

  bool signs() const { return !key.empty(); }
  bool inToken() const { return key.rfind("pkcs11:", 0) == 0; }
};

// The environment variable that may hold the PIN or password.
inline constexpr const char* kPinVariable = "BILLPRINT_SIGN_PIN";
// The environment variable that may hold the time-stamping authority's password.
inline constexpr const char* kTimestampPasswordVariable = "BILLPRINT_TIMESTAMP_PASSWORD";

// The PKCS#11 module used when none is named: p11-kit's proxy, which reaches
// every module registered with p11-kit.
inline constexpr const char* kDefaultPkcs11Module = BP_P11_KIT_PROXY;

}  // namespace bp::signing
