// The one failure type of the program: its what() is the exact message text a
// user sees. Nothing in src/data catches it.
#pragma once
#include <stdexcept>
#include <string>

namespace bp::data {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// The failure's text as shown: a "." is appended when the code of its last
// byte is above that of ".".
inline std::string failureMessageText(const std::string& what) {
  if (!what.empty() && static_cast<unsigned char>(what.back()) > static_cast<unsigned char>('.')) return what + ".";
  return what;
}

}  // namespace bp::data
