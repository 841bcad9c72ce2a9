// What the program does with secrets before anything else: no core dump of a
// process that may hold one, and no secret variable left in the environment.
#pragma once
#include <string>

#include "app/command_line.h"

namespace bp::app {

// Core dumps off for the program and its workers when the invocation makes
// it hold a secret (a signing key and its PIN, a password) or the
// environment carries one; then every secret variable out of the environment,
// whether it is used or not (data::takeSecretsFromEnvironment). Returns why
// core dumps could not be turned off, "" when all is done.
std::string guardSecrets(const Invocation& invocation);

}  // namespace bp::app
