// The PIN or password of the signing key: from the file the command line
// names, else from the environment. It is held in memory that is wiped when
// it is let go, and it appears in no message.
#pragma once
#include <memory>
#include <string>

#include "data/secret.h"
#include "signing/signing_options.h"

namespace bp::signing {

class Pin {
 public:
  Pin() = default;
  Pin(data::Secret secret) : secret_(std::move(secret)), given_(true) {}

  const std::string& text() const { return secret_.text(); }
  bool given() const { return given_; }

 private:
  data::Secret secret_;
  bool given_ = false;
};

// The first line of --sign-pin-file (without its line end), else the value of
// BILLPRINT_SIGN_PIN, which is then taken out of the environment and wiped,
// else no PIN; the variable is taken out of the environment in any case.
// Throws data::Failure when the file cannot be read.
Pin readPin(const SigningOptions& options);

// The time-stamping authority's password for --timestamp-user: the first line
// of --timestamp-password-file, else BILLPRINT_TIMESTAMP_PASSWORD (taken out
// of the environment in any case); nullptr without --timestamp-user. Throws
// data::Failure when the file cannot be read, or when a user is named and no
// password is given.
std::shared_ptr<const data::Secret> readTimestampPassword(const SigningOptions& options);

}  // namespace bp::signing
