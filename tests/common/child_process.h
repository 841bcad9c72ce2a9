// Starting programs from tests: the program under test, and the services and
// tools the tests need. Every child is killed and reaped when its object goes.
#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bp::test {

// Changes to the test's own environment for one child: a value sets the
// variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class Child {
 public:
  // Starts argv[0] (searched in PATH) with standard output and error going to
  // the given files ("" = /dev/null); standard input is /dev/null.
  Child(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& outPath = "",
        const std::string& errPath = "", const std::string& cwd = "");
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Waits for the end, at most `limitSeconds` (a safety net against a hung
  // child: it is then killed). The exit code, 128+signal, or -1 when killed
  // for running too long.
  int wait(double limitSeconds = 60);
  void terminate();  // SIGTERM, then SIGKILL if it does not end

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end, capturing standard output and error.
RunResult runProgram(const std::vector<std::string>& argv, const EnvChanges& env = {}, double limitSeconds = 60,
                     const std::string& cwd = "");

// The path of the program `name` in PATH or, after it, in /usr/sbin and
// /sbin (daemons and administration tools, which an ordinary user's PATH may
// leave out); empty if there is none.
std::string findProgram(const std::string& name);

// Polls `ready` every 20 ms until it holds or `limitSeconds` have passed.
template <class F>
bool waitUntil(F ready, double limitSeconds = 30);

}  // namespace bp::test

#include <chrono>
#include <thread>

template <class F>
bool bp::test::waitUntil(F ready, double limitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (true) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
