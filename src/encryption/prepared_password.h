// A password as revision 6 of the standard security handler takes it: UTF-8
// text prepared with SASLprep (RFC 4013), so that a reader that prepares
// what is typed the same way opens the document.
#pragma once
#include <string>

#include "data/secret.h"

namespace bp::encryption {

// The password of a password file's first line: a byte order mark that
// begins it removed, then prepared with SASLprep. Throws data::Failure
// "The <what> <path> ..." when it is not UTF-8 or holds characters that
// SASLprep forbids (or that Unicode does not assign). Every copy of the
// password made on the way is wiped.
data::Secret preparedPassword(const data::Secret& line, const std::string& what, const std::string& path);

}  // namespace bp::encryption
