#include "app/secrets_guard.h"

#include <cerrno>
#include <cstdlib>

#include "data/core_dumps.h"
#include "data/secret.h"
#include "data/system_reason.h"
#include "mail/mail_options.h"
#include "signing/signing_options.h"

namespace bp::app {

namespace {

constexpr const char* kSecretVariables[] = {signing::kPinVariable, signing::kTimestampPasswordVariable,
                                            mail::kPasswordVariable};

bool holdsSecrets(const Invocation& invocation) {
  if (invocation.signing.signs() || invocation.encryption.encrypts() || !invocation.batchOptions.mail.user.empty())
    return true;
  for (const char* name : kSecretVariables)
    if (std::getenv(name)) return true;
  return false;
}

}  // namespace

std::string guardSecrets(const Invocation& invocation) {
  if (holdsSecrets(invocation) && !data::keepOutOfCoreDumps())
    return data::withSystemReason("Cannot turn core dumps off, as a process holding secrets must", errno);
  data::takeSecretsFromEnvironment(kSecretVariables);
  return {};
}

}  // namespace bp::app
