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

}  // namespace bp::data
