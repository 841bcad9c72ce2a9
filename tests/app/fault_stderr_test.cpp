// Run from cron or a service, XDG_RUNTIME_DIR is often unset: standard error
// still carries nothing but the program's own messages, and the runtime
// folder the program then provides is the user's own and private.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fault_runner.h"

namespace bp::test {
namespace {

struct RuntimeCase {
  const char* name;
  std::optional<std::string> variable;  // XDG_RUNTIME_DIR; "%d" stands for the test's folder
  int existingMode;                     // mode of a runtime folder there before; 0 = none
  bool made;                            // the program's runtime folder is there afterwards, 0700
};

void PrintTo(const RuntimeCase& c, std::ostream* os) { *os << c.name; }

std::string userName() { return ::getpwuid(::geteuid())->pw_name; }

int modeOf(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

class RuntimeFolderTest : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimeFolderTest, StandardErrorStaysEmpty) {
  const RuntimeCase& c = GetParam();
  TempDir dir;
  EnvChanges env = unattendedEnvironment(dir);
  const std::string runtime = *env.at("TMPDIR") + "/runtime-" + userName();
  if (c.existingMode) dir.folder("tmp/runtime-" + userName(), c.existingMode);
  if (c.variable) env["XDG_RUNTIME_DIR"] = *c.variable == "%d" ? dir.folder("given", 0700) : *c.variable;
  const std::string data = dir / "bill.txt";
  writeFile(data, BillFile().bytes());

  const RunResult run = runApp({"--pdf", dir / "out.pdf", data}, env);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fileExists(data));
  EXPECT_EQ(modeOf(runtime), c.made ? 0700 : -1);
}

INSTANTIATE_TEST_SUITE_P(App, RuntimeFolderTest,
                         ::testing::Values(RuntimeCase{"unset", std::nullopt, 0, true},
                                           RuntimeCase{"empty", "", 0, true},
                                           RuntimeCase{"existing_folder_made_private", std::nullopt, 0755, true},
                                           RuntimeCase{"given", "%d", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
