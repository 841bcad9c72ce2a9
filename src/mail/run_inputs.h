// What a mailing run reads once, before its workers start: the server's
// password and the registrar's own text.
#pragma once
#include <string>

#include "data/secret.h"
#include "mail/mail_options.h"

namespace bp::mail {

// The password for --mail-user: the first line of --mail-password-file, else
// BILLPRINT_MAIL_PASSWORD; the variable is taken out of the environment in
// any case. Empty without --mail-user. Throws data::Failure when the file cannot be read, or when a
// user is named and no password is given.
data::Secret readPassword(const MailOptions& options);

// The text of --mail-text FILE: UTF-8 (a byte order mark removed), its line
// ends line feeds. Throws data::Failure when it cannot be read, is not UTF-8,
// is empty or is larger than 64 KB.
std::string readOwnText(const std::string& path);

}  // namespace bp::mail
