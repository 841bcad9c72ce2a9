// The failure type of the program: its what() is the exact message text a
// user sees. Nothing in src/data catches it.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace bp::data {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// A failure of an outside service the program relies on (it cannot be
// reached, does not answer in time, or answers with a transport error), as
// distinct from a failure of the one request: service() names the service as
// the user knows it ("the time-stamping authority at http://tsa.example/"). A
// batch run that meets the same service failing again and again stops.
class ServiceFailure : public Failure {
 public:
  ServiceFailure(std::string service, const std::string& message) : Failure(message), service_(std::move(service)) {}
  const std::string& service() const { return service_; }

 private:
  std::string service_;
};

// The failure's text as shown: a "." is appended when the code of its last
// byte is above that of ".".
inline std::string failureMessageText(const std::string& what) {
  if (!what.empty() && static_cast<unsigned char>(what.back()) > static_cast<unsigned char>('.')) return what + ".";
  return what;
}

}  // namespace bp::data
