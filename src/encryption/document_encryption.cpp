#include "encryption/document_encryption.h"

#include "data/failure.h"
#include "encryption/investor_password.h"
#include "encryption/prepared_password.h"
#include "encryption/standard_security.h"

namespace bp::encryption {

namespace {

data::Secret readPassword(const std::string& path, const std::string& what) {
  if (path.empty()) return {};
  data::Secret password = preparedPassword(data::readSecretLine(path, what), what, path);
  if (password.text().empty()) throw data::Failure("The " + what + " " + path + " holds no password on its first line");
  return password;
}

}  // namespace

Passwords readPasswords(const EncryptionOptions& options) {
  Passwords passwords;
  passwords.user = readPassword(options.userPasswordPath, "user password file");
  passwords.owner = readPassword(options.ownerPasswordPath, "owner password file");
  return passwords;
}

pdf::Encryption documentEncryption(const Passwords& passwords, const data::BillFile& bill) {
  if (!passwords.user.text().empty()) return standardSecurity(passwords.user.text(), passwords.owner.text());
  const data::Secret own(investorPassword(bill));
  if (own.text().empty())
    throw data::Failure(
        "Cannot encrypt the document: its header record has no identity document number of six characters or more "
        "to make its password from");
  return standardSecurity(own.text(), passwords.owner.text());
}

}  // namespace bp::encryption
