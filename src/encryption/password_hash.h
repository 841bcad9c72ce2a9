// The hash of the PDF standard security handler, revision 6 (ISO 32000-2,
// algorithm 2.B): a password with a salt and, for the owner, the user's key
// data, made deliberately slow through rounds of AES-128 and SHA-2, all
// OpenSSL's.
#pragma once
#include <string>
#include <string_view>

namespace bp::encryption {

// The 32-byte hash of `password` (UTF-8, at most 127 bytes are used) with
// the 8-byte `salt` and `userKey` (the 48 bytes of /U for the owner's hash,
// empty for the user's).
std::string passwordHash(std::string_view password, std::string_view salt, std::string_view userKey);

}  // namespace bp::encryption
