// A PKCS#11 URI (RFC 7512) naming a key in a token:
// pkcs11:token=Registrar;object=signing-key;id=%01. Only the attributes that
// choose a token and an object are read; a PIN in the URI is refused.
#pragma once
#include <optional>
#include <string>

namespace bp::signing {

struct Pkcs11Uri {
  std::string token, manufacturer, model, serial;  // of the token; empty: any
  std::string object;                              // the objects' label; empty: any
  std::string id;                                  // the objects' CKA_ID bytes; empty: any
  bool pinGiven = false;                           // pin-value or pin-source was in the URI
};

// The URI's attributes, percent-decoded; nullopt when `uri` is not one.
std::optional<Pkcs11Uri> parsePkcs11Uri(const std::string& uri);

}  // namespace bp::signing
