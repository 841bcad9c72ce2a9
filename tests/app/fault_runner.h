// Running the program as it runs unattended, for the fault tests: headless,
// XDG_RUNTIME_DIR unset, and, where permissions matter, as an ordinary user.
#pragma once
#include <string>
#include <vector>

#include "common/app_runner.h"

namespace bp::test {

// The headless environment without XDG_RUNTIME_DIR, and with the temporary
// folder (TMPDIR) inside `dir`, where every user may write.
EnvChanges unattendedEnvironment(const TempDir& dir);

// `changes` on top of `env`.
EnvChanges withChanges(EnvChanges env, const EnvChanges& changes);

// `text` with every `mark` in it replaced by `by`.
std::string substituted(std::string text, const std::string& mark, const std::string& by);

// The program's standard error for one message: "BillPrintZENLOR: <message>\n".
std::string errLine(const std::string& message);

// True when the tests run as root, whom file permissions do not stop.
bool runningAsRoot();

// Runs the program as an ordinary user: as root through setpriv as user
// nobody, otherwise as the test's own user.
RunResult runAppAsUser(const std::vector<std::string>& args, const EnvChanges& env);

// Makes `path` unreadable (or, for a folder, unwritable) for the user of
// runAppAsUser.
void lockFor(const std::string& path, bool folder);
// Gives every user write access to the folder.
void openToAll(const std::string& folder);

// One record line: every field in quotes, joined by commas, UTF-8 turned into
// GB2312. `fields[i]` is field i + 1.
std::string recordLine(const std::vector<std::string>& fields);
// A record of `count` fields of the given type, the others carrying their number.
std::string recordOf(char type, int count);

}  // namespace bp::test
