// Files that hold a PIN or password: a regular file that only its owner can
// read or write, named without a symbolic link at its end, as ssh asks of a
// private key. Anything else is refused before it is read: a FIFO would hold
// up the run, a file others can read has let the secret out already, and a
// link may point at any file at all.
#pragma once
#include <string>

#include "data/unique_fd.h"

namespace bp::data {

// The rule, as the messages state it.
inline constexpr const char* kSecretFileRule =
    "a file holding a PIN or password must be a regular file, not a symbolic link, that only its owner can read "
    "or write (chmod 600)";

// The file opened for reading, or none. `problem` says how the file breaks the
// rule ("it is a symbolic link", "it is a FIFO", "its mode 0644 lets others
// read or write it"); it is empty when the file keeps it or cannot be opened
// at all (errno then says why).
UniqueFd openSecretFile(const std::string& path, std::string& problem);

// How the file breaks the rule; "" when it keeps it or cannot be opened at
// all (reading it then tells why).
std::string secretFileProblem(const std::string& path);

}  // namespace bp::data
