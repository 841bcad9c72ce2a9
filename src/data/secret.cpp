#include "data/secret.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "data/failure.h"

namespace bp::data {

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
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure("Cannot read the " + what + " " + path + ": " + std::strerror(errno));
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    wipe(bytes);
    throw Failure("Cannot read the " + what + " " + path);
  }
  Secret line(bytes.substr(0, bytes.find_first_of("\r\n")));
  wipe(bytes);
  return line;
}

}  // namespace bp::data
