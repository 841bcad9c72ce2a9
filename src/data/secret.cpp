#include "data/secret.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "data/failure.h"
#include "data/secret_file.h"
#include "data/unique_fd.h"

namespace bp::data {

namespace {

// The longest first line a secret file may have.
constexpr std::size_t kMaxSecretLine = 4096;

// The secret variables taken out of the environment at the start, by name,
// until they are asked for.
std::map<std::string, Secret>& takenAtStart() {
  static std::map<std::string, Secret> taken;
  return taken;
}

// The variable's value, then the variable gone and its bytes wiped where they were.
std::optional<Secret> wipeFromEnvironment(const char* name) {
  char* value = std::getenv(name);
  if (!value) return std::nullopt;
  Secret secret{std::string(value)};
  const std::size_t nameLength = std::strlen(name), valueLength = std::strlen(value);
  char* entry = value - nameLength - 1;
  const bool inPlace = std::strncmp(entry, name, nameLength) == 0 && entry[nameLength] == '=';
  ::unsetenv(name);
  if (inPlace) ::explicit_bzero(entry, nameLength + 1 + valueLength);
  return secret;
}

}  // namespace

void wipe(std::string& text) {
  if (!text.empty()) ::explicit_bzero(text.data(), text.size());
  text.clear();
}

Secret::~Secret() { wipe(text_); }

// Copied, then wiped where it was: a moved short string would leave its bytes behind.
Secret::Secret(Secret&& other) noexcept : text_(other.text_) { wipe(other.text_); }

Secret& Secret::operator=(Secret&& other) noexcept {
  if (this != &other) {
    wipe(text_);
    text_ = other.text_;
    wipe(other.text_);
  }
  return *this;
}

Secret readSecretLine(const std::string& path, const std::string& what) {
  std::string problem;
  const UniqueFd fd = openSecretFile(path, problem);
  if (!fd.valid())
    throw Failure("Cannot read the " + what + " " + path + ": " +
                  (problem.empty() ? std::string(std::strerror(errno)) : problem + "; " + kSecretFileRule));
  // Read with read() into memory of ours: the line's room is kept at once, so
  // that it never grows and leaves a copy behind, and each piece read is
  // wiped.
  std::string line;
  line.reserve(kMaxSecretLine);
  char piece[256];
  int error = 0;
  bool tooLong = false;
  for (;;) {
    const ssize_t got = ::read(fd.get(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    const std::size_t count = static_cast<std::size_t>(got);
    std::size_t end = 0;
    while (end < count && piece[end] != '\r' && piece[end] != '\n') ++end;
    if (line.size() + end > kMaxSecretLine) {
      tooLong = true;
      break;
    }
    line.append(piece, end);
    if (end < count) break;
  }
  ::explicit_bzero(piece, sizeof piece);
  if (error != 0 || tooLong) {
    wipe(line);
    throw Failure("Cannot read the " + what + " " + path + ": " +
                  (tooLong ? "its first line is longer than " + std::to_string(kMaxSecretLine) + " bytes"
                           : std::string(std::strerror(error))));
  }
  return Secret(std::move(line));
}

void takeSecretsFromEnvironment(std::span<const char* const> names) {
  for (const char* name : names)
    if (std::optional<Secret> secret = wipeFromEnvironment(name)) takenAtStart()[name] = std::move(*secret);
}

std::optional<Secret> takeSecretFromEnvironment(const char* name) {
  std::map<std::string, Secret>& taken = takenAtStart();
  if (const auto found = taken.find(name); found != taken.end()) {
    Secret secret = std::move(found->second);
    taken.erase(found);
    return secret;
  }
  return wipeFromEnvironment(name);
}

}  // namespace bp::data
