// The checks a signing key passes before any document is made: it makes
// signatures that its certificate verifies, of a kind and size that readers
// accept, and the certificate allows signing and is valid now.
#pragma once
#include <string>

#include "signing/signing_key.h"

namespace bp::signing {

// Throws data::Failure naming the check that failed, for the key `name`
// (as the command line gave it).
void checkSigningKey(const SigningKey& key, const std::string& name);

}  // namespace bp::signing
