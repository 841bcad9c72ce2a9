// A PIN or password: held in memory that is wiped when it is let go, and
// never part of a message.
#pragma once
#include <optional>
#include <span>
#include <string>

namespace bp::data {

// Overwrites the bytes of `text` and empties it.
void wipe(std::string& text);

class Secret {
 public:
  Secret() = default;
  // Copied, and the given string wiped: a moved short string would leave its
  // bytes behind in it.
  explicit Secret(std::string text) : text_(text) { wipe(text); }
  ~Secret();
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept;
  Secret& operator=(Secret&& other) noexcept;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The first line of the file at `path`, without its line end (at most 4096
// bytes). Throws data::Failure "Cannot read the <what> <path>: <reason>",
// also when the file is not one a secret may be kept in (secret_file.h).
Secret readSecretLine(const std::string& path, const std::string& what);

// The value of the environment variable `name`, then the variable gone: out
// of the environment that programs started later inherit, and its bytes
// ("NAME=value") wiped where they were, so that no process forked later holds
// them either. nullopt when it is not set. A variable takeSecretsFromEnvironment
// took earlier comes from where it keeps them, once.
std::optional<Secret> takeSecretFromEnvironment(const char* name);

// Every one of the variables out of the environment at once, as
// takeSecretFromEnvironment takes one, whether it is used later or not: no
// process of the program, nor any it starts, finds one there afterwards.
// Their values are kept for takeSecretFromEnvironment.
void takeSecretsFromEnvironment(std::span<const char* const> names);

}  // namespace bp::data
