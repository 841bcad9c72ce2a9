// What the command line asks of an encrypted PDF: that it is encrypted, and
// where the passwords come from when they are not the documents' own.
#pragma once
#include <string>

namespace bp::encryption {

struct EncryptionOptions {
  bool encrypt = false;           // --encrypt
  std::string userPasswordPath;   // --user-password-file FILE: one password for every document
  std::string ownerPasswordPath;  // --owner-password-file FILE: else no owner password opens it

  bool encrypts() const { return encrypt; }
};

}  // namespace bp::encryption
