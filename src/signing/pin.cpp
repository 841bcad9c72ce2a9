#include "signing/pin.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "data/failure.h"

namespace bp::signing {

namespace {

void wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

}  // namespace

Pin::~Pin() { wipe(text_); }

// Copied, then wiped where it was: a moved short string would leave its bytes behind.
Pin::Pin(Pin&& other) noexcept : text_(other.text_), given_(other.given_) { wipe(other.text_); }

Pin& Pin::operator=(Pin&& other) noexcept {
  if (this != &other) {
    wipe(text_);
    text_ = other.text_;
    given_ = other.given_;
    wipe(other.text_);
  }
  return *this;
}

Pin readPin(const SigningOptions& options) {
  Pin pin;
  if (!options.pinPath.empty()) {
    std::ifstream file(options.pinPath, std::ios::binary);
    if (!file)
      throw data::Failure("Cannot read the PIN file " + options.pinPath + ": " + std::strerror(errno));
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
      wipe(bytes);
      throw data::Failure("Cannot read the PIN file " + options.pinPath);
    }
    const std::size_t end = bytes.find_first_of("\r\n");
    pin.text_.assign(bytes, 0, end);
    wipe(bytes);
    pin.given_ = true;
    return pin;
  }
  if (const char* value = std::getenv(kPinVariable)) {
    pin.text_ = value;
    pin.given_ = true;
  }
  return pin;
}

}  // namespace bp::signing
