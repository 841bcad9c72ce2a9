// The encryption of each document of a job or run: the passwords read once
// from the files the command line names, and each document's own user
// password where no file gives one.
#pragma once
#include <string>

#include "data/bill_file.h"
#include "data/secret.h"
#include "encryption/encryption_options.h"
#include "pdf/pdf_encryption.h"

namespace bp::encryption {

struct Passwords {
  data::Secret user;   // empty: each document's own (investorPassword)
  data::Secret owner;  // empty: no owner password
};

// The first line of each password file named, prepared as revision 6 asks
// (preparedPassword). Throws data::Failure when a file cannot be read, its
// first line is not UTF-8 or holds characters SASLprep forbids, or is empty.
Passwords readPasswords(const EncryptionOptions& options);

// The encryption of the document read from `bill`. Throws data::Failure
// when the document gives no password of its own and no file gave one.
pdf::Encryption documentEncryption(const Passwords& passwords, const data::BillFile& bill);

}  // namespace bp::encryption
