// A shared library loaded when a job first needs it (dlopen), and its entry
// points. Libraries that only some jobs use are loaded this way: each one
// linked into the program is set up at every start, used or not.
#pragma once
#include <string>

namespace bp::data {

class SharedLibrary {
 public:
  // Loads `soname` (never unloaded). Throws Failure "<role> cannot be loaded: <dlerror>".
  SharedLibrary(const char* soname, const std::string& role, int flags);

  // Sets `entry` to the function `symbol`. Throws Failure "<role> has no <symbol>".
  template <typename F>
  void resolve(const char* symbol, F& entry) const {
    entry = reinterpret_cast<F>(address(symbol));
  }

 private:
  void* address(const char* symbol) const;

  void* handle_;
  std::string role_;
};

}  // namespace bp::data
