// What a signing run keeps to itself and what it keeps for the next run: no
// secret variable in its workers' environment, no core dump of a worker that
// aborts, and a report that a rerun after a crash adds to.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <sstream>

#include "batch_fixture.h"
#include "common/test_pki.h"

namespace bp::test {
namespace {

constexpr const char* kEnvironmentPin = "pin-in-the-environment";
constexpr const char* kEnvironmentMailPassword = "mail-password-in-the-environment";
constexpr const char* kEnvironmentTimestampPassword = "timestamp-password-in-the-environment";

// A signed run whose PIN comes from its file, beside every secret variable.
std::vector<std::string> signedRun(const TempDir& dir) {
  const TestPki& pki = TestPki::shared();
  return {"--jobs",          "1",
          "--out",           dir / "out",
          "--report",        dir / "report.jsonl",
          "--sign",          pki.path("rsa.p12"),
          "--sign-pin-file", pki.pinFile(),
          "--sign-chain",    pki.path("chain.pem")};
}

EnvChanges withSecretVariables(const TempDir& dir) {
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : TestPki::shared().env()) env[name] = value;
  env["BILLPRINT_SIGN_PIN"] = kEnvironmentPin;
  env["BILLPRINT_MAIL_PASSWORD"] = kEnvironmentMailPassword;
  env["BILLPRINT_TIMESTAMP_PASSWORD"] = kEnvironmentTimestampPassword;
  return env;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// The signed run over the data files, in `dir`, its standard error in DIR/run.err.
std::unique_ptr<Child> startRun(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{programPath(), "--batch"};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<Child>(argv, withSecretVariables(dir), dir / "run.out", dir / "run.err", dir.path());
}

// The run's one worker, once started (a long statement keeps it busy).
pid_t workerOf(Child& run, const TempDir& dir) {
  std::vector<pid_t> workers;
  EXPECT_TRUE(waitUntil([&] { return !(workers = childrenOf(run.pid())).empty() || !run.running(); }, 60) &&
              workers.size() == 1)
      << readFile(dir / "run.err");
  return workers.size() == 1 ? workers[0] : -1;
}

std::string procFile(pid_t pid, const std::string& name) {
  return readFile("/proc/" + std::to_string(pid) + "/" + name);
}

// The process is gone, or a zombie (its core, if any, written).
bool ended(pid_t pid) {
  const std::string stat = procFile(pid, "stat");
  return stat.empty() || stat.find(") Z ") != std::string::npos;
}

TEST(RunSecrets, NoProcessOfTheRunHoldsASecretVariable) {
  const TempDir dir;
  writeFile(dir / "long.txt", longStatement(300));
  std::vector<std::string> args = signedRun(dir);
  args.push_back(dir / "long.txt");
  const std::unique_ptr<Child> run = startRun(dir, args);
  const pid_t worker = workerOf(*run, dir);
  ASSERT_GT(worker, 0);
  for (const pid_t pid : {run->pid(), worker}) {
    SCOPED_TRACE(pid == worker ? "the worker" : "the run");
    const std::string environment = procFile(pid, "environ");
    ASSERT_NE(environment.find("SOFTHSM2_CONF="), std::string::npos) << "the environment was not read";
    EXPECT_EQ(environment.find("BILLPRINT_"), std::string::npos);
    for (const char* value : {kEnvironmentPin, kEnvironmentMailPassword, kEnvironmentTimestampPassword})
      EXPECT_EQ(environment.find(value), std::string::npos) << value;
  }
}

// Files in the folder whose name begins with "core".
std::vector<std::string> coresIn(const std::string& folder) {
  std::vector<std::string> cores;
  for (const std::string& name : filesIn(folder))
    if (name.rfind("core", 0) == 0) cores.push_back(name);
  return cores;
}

TEST(RunSecrets, AWorkerThatAbortsLeavesNoCore) {
  const TempDir dir;
  writeFile(dir / "long.txt", longStatement(300));
  std::vector<std::string> args = signedRun(dir);
  args.push_back(dir / "long.txt");
  // As `ulimit -c unlimited` would have it, for the run and its workers.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &before), 0);
  rlimit unlimited = before;
  unlimited.rlim_cur = before.rlim_max;
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &unlimited), 0);
  const std::unique_ptr<Child> run = startRun(dir, args);
  ::setrlimit(RLIMIT_CORE, &before);
  const pid_t worker = workerOf(*run, dir);
  ASSERT_GT(worker, 0);
  // Its core limit is 0 and none can raise it, whatever the system does with cores.
  const std::string limits = procFile(worker, "limits");
  const std::size_t core = limits.find("Max core file size");
  ASSERT_NE(core, std::string::npos) << limits;
  std::istringstream figures(limits.substr(core + 18));
  std::string soft, hard;
  figures >> soft >> hard;
  EXPECT_EQ(soft, "0");
  EXPECT_EQ(hard, "0");

  ASSERT_EQ(::kill(worker, SIGABRT), 0);
  ASSERT_TRUE(waitUntil([&] { return ended(worker); }));
  EXPECT_EQ(run->wait(300), 1) << "the worker's document failed";
  EXPECT_NE(readFile(dir / "run.err").find("signal 6"), std::string::npos) << readFile(dir / "run.err");
  // With a core pattern that names a file, the kernel would have written it here.
  const std::vector<std::string> cores = coresIn(dir.path());
  EXPECT_TRUE(cores.empty()) << "a core was written";
  for (const std::string& name : cores)
    EXPECT_EQ(readFile(dir / name).find(TestPki::shared().pin()), std::string::npos) << name << " holds the PIN";
}

TEST(RunReport, ARerunAfterAKillKeepsTheFirstRunsLines) {
  const TempDir dir;
  writeFile(dir / "short.txt", BillFile().bytes());
  writeFile(dir / "long.txt", longStatement(300));
  // Two workers: the short one's line is on disk while the long one is made.
  std::vector<std::string> args = signedRun(dir);
  args[1] = "2";
  args.insert(args.end(), {dir / "short.txt", dir / "long.txt"});
  {
    const std::unique_ptr<Child> crashed = startRun(dir, args);
    ASSERT_TRUE(waitUntil([&] { return !readReport(dir / "report.jsonl")[dir / "short.txt"].empty(); }, 300))
        << readFile(dir / "run.err");
    // The whole run killed, its workers with it, as a crash of the machine would end it.
    const std::vector<pid_t> workers = childrenOf(crashed->pid());
    ::kill(crashed->pid(), SIGKILL);
    for (const pid_t worker : workers) ::kill(worker, SIGKILL);
    EXPECT_EQ(crashed->wait(), 128 + SIGKILL);
    for (const pid_t worker : workers) EXPECT_TRUE(waitUntil([&] { return ended(worker); }));
  }
  const std::string before = readFile(dir / "report.jsonl");
  const RunResult rerun = runBatch(args, withSecretVariables(dir));
  ASSERT_EQ(rerun.exitCode, 0) << rerun.err;

  const std::string report = readFile(dir / "report.jsonl");
  ASSERT_EQ(report.rfind(before, 0), 0u) << "the first run's lines are gone:\n" << report;
  const std::vector<std::string> all = lines(report);
  const auto object = [](const std::string& line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
  };
  // Each run begins with its line: its start and its arguments.
  std::vector<std::size_t> runs;
  std::vector<std::string> expected{"--batch"};
  expected.insert(expected.end(), args.begin(), args.end());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const QJsonObject line = object(all[i]);
    ASSERT_FALSE(line.isEmpty()) << all[i];
    if (!line.contains("run")) continue;
    runs.push_back(i);
    EXPECT_TRUE(line["run"].toString().contains(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$")))
        << all[i];
    std::vector<std::string> shown;
    for (const QJsonValue& argument : line["arguments"].toArray()) shown.push_back(argument.toString().toStdString());
    EXPECT_EQ(shown, expected) << all[i];
  }
  ASSERT_EQ(runs.size(), 2u) << report;
  EXPECT_EQ(runs[0], 0u) << report;
  EXPECT_EQ(runs[1], lines(before).size()) << report;
  EXPECT_EQ(object(all[1])["path"].toString().toStdString(), dir / "short.txt");
  EXPECT_EQ(object(all[1])["status"].toString(), "written");
  EXPECT_EQ(object(all.back())["path"].toString().toStdString(), dir / "long.txt") << report;
  EXPECT_EQ(object(all.back())["status"].toString(), "written") << report;
  for (const std::string& secret : {TestPki::shared().pin(), std::string(kEnvironmentPin)})
    EXPECT_EQ(report.find(secret), std::string::npos) << "a PIN in the report";
}

}  // namespace
}  // namespace bp::test
