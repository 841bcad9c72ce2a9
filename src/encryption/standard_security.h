// The PDF standard security handler, revision 6 (AES-256): a document's own
// random file key, the password entries that let a reader recover it, the
// permissions, and the cipher for the file's strings and streams.
#pragma once
#include <string>

#include "pdf/pdf_encryption.h"

namespace bp::encryption {

// Printing and copying text allowed (readers for the blind copy it too);
// changing the document, its annotations and forms, and assembling not.
inline constexpr std::int32_t kPermissions = static_cast<std::int32_t>(0xFFFFF0C0u | 0x4u | 0x10u | 0x200u | 0x800u);

// The encryption of one document opened with `userPassword`. With an empty
// `ownerPassword` no owner password opens it: the owner's entries are random
// bytes, which no password hashes to.
pdf::Encryption standardSecurity(const std::string& userPassword, const std::string& ownerPassword);

}  // namespace bp::encryption
