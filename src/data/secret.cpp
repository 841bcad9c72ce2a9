#include "data/secret.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "data/failure.h"

namespace bp::data {

namespace {

// The longest first line a secret file may have.
constexpr std::size_t kMaxSecretLine = 4096;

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure("Cannot read the " + what + " " + path + ": " + std::strerror(errno));
  // Read with read() into memory of ours: the line's room is kept at once, so
  // that it never grows and leaves a copy behind, and each piece read is
  // wiped.
  std::string line;
  line.reserve(kMaxSecretLine);
  char piece[256];
  int error = 0;
  bool tooLong = false;
  for (;;) {
    const ssize_t got = ::read(fd, piece, sizeof piece);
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
  ::close(fd);
  if (error != 0 || tooLong) {
    wipe(line);
    throw Failure("Cannot read the " + what + " " + path + ": " +
                  (tooLong ? "its first line is longer than " + std::to_string(kMaxSecretLine) + " bytes"
                           : std::string(std::strerror(error))));
  }
  return Secret(std::move(line));
}

std::optional<Secret> takeSecretFromEnvironment(const char* name) {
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

}  // namespace bp::data
