#include "fault_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "text/codec.h"

namespace bp::test {

EnvChanges unattendedEnvironment(const TempDir& dir) {
  return withChanges(headlessEnvironment(dir),
                     {{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", dir.folder("tmp", 01777)}});
}

EnvChanges withChanges(EnvChanges env, const EnvChanges& changes) {
  for (const auto& [name, value] : changes) env[name] = value;
  return env;
}

std::string substituted(std::string text, const std::string& mark, const std::string& by) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
    text.replace(at, mark.size(), by);
  return text;
}

std::string errLine(const std::string& message) { return "BillPrintZENLOR: " + message + "\n"; }

bool runningAsRoot() { return ::geteuid() == 0; }

RunResult runAppAsUser(const std::vector<std::string>& args, const EnvChanges& env) {
  std::vector<std::string> argv;
  if (runningAsRoot()) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  argv.push_back(programPath());
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, env, 60);
}

void lockFor(const std::string& path, bool folder) {
  // Root's files are out of nobody's reach by their mode alone; the test's own
  // files need the mode taken away.
  ::chmod(path.c_str(), runningAsRoot() ? (folder ? 0755 : 0600) : (folder ? 0555 : 0));
}

void openToAll(const std::string& folder) { ::chmod(folder.c_str(), 0777); }

std::string recordLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ",";
    line += "\"" + text::toGb(std::string_view(fields[i])) + "\"";
  }
  return line;
}

std::string recordOf(char type, int count) {
  std::vector<std::string> fields{std::string(1, type)};
  for (int n = 2; n <= count; ++n) fields.push_back("v" + std::to_string(n));
  return recordLine(fields);
}

}  // namespace bp::test
