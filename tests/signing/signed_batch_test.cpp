// Signed batch runs: each worker signs with its own session of the token,
// every document is written once and verifies; with a time-stamping
// authority each signature carries a token that `openssl ts` verifies; an
// authority that is down fails every document and keeps every data file; a
// key that fails its checks stops the run before anything is made.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "common/app_runner.h"
#include "common/test_pki.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

// The processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...: the name may hold spaces, not the ')' that ends it last.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(line.c_str() + end + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) children.push_back(pid);
  }
  if (proc) ::closedir(proc);
  return children;
}

class SignedBatch : public ::testing::Test {
 protected:
  // `count` data files, the three samples in turn; their paths.
  std::vector<std::string> dataFiles(int count) {
    const char* samples[] = {"statement", "confirmation", "certificate"};
    std::vector<std::string> paths;
    const std::string in = dir_.folder("in");
    for (int i = 0; i < count; ++i) {
      paths.push_back(in + "/bill" + std::to_string(i) + ".txt");
      writeFile(paths.back(), readFile(std::string(BP_SOURCE_DIR "/examples/") + samples[i % 3] + ".txt"));
    }
    return paths;
  }

  RunResult run(const std::vector<std::string>& signOptions, const std::vector<std::string>& files) {
    std::vector<std::string> args{"--batch", "--jobs", "2", "--out", dir_ / "out", "--report", dir_ / "report.jsonl"};
    args.insert(args.end(), signOptions.begin(), signOptions.end());
    args.insert(args.end(), files.begin(), files.end());
    return runApp(args, signingEnvironment(dir_));
  }

  std::vector<std::string> reportLines() {
    std::vector<std::string> lines;
    std::string text = fileExists(dir_ / "report.jsonl") ? readFile(dir_ / "report.jsonl") : "";
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      if (text.compare(at, 9, "{\"run\": \"") != 0)
        lines.push_back(text.substr(at, end - at));  // the data files' lines
    return lines;
  }

  TempDir dir_;
};

std::vector<std::string> rsaFromFile(const std::string& timestampUrl) {
  const TestPki& pki = TestPki::shared();
  return {"--sign",       pki.path("rsa.p12"),   "--sign-pin-file", pki.pinFile(),
          "--sign-chain", pki.path("chain.pem"), "--timestamp-url", timestampUrl};
}

TEST_F(SignedBatch, FromTheTokenWritesEveryDocumentOnceSigned) {
  const TestPki& pki = TestPki::shared();
  const std::vector<std::string> files = dataFiles(12);
  const RunResult done =
      run({"--sign", TestPki::tokenUri("ec"), "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem")},
          files);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  for (const std::string& file : files) EXPECT_FALSE(fileExists(file)) << file;
  const std::vector<std::string> pdfs = filesIn(dir_ / "out");
  ASSERT_EQ(pdfs.size(), files.size());
  for (const std::string& pdf : pdfs) {
    const RunResult said = pdfsig(dir_ / "out" + "/" + pdf);
    EXPECT_NE(said.out.find("Signature is Valid."), std::string::npos) << pdf << said.out;
    EXPECT_NE(said.out.find("Certificate is Trusted."), std::string::npos) << pdf << said.out;
    EXPECT_NE(said.out.find("Total document signed"), std::string::npos) << pdf << said.out;
  }
  const std::vector<std::string> lines = reportLines();
  ASSERT_EQ(lines.size(), files.size());
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("\"status\": \"written\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"signed\": true"), std::string::npos) << line;
  }
}

// The time-stamp token of the PDF's signature, checked by `openssl ts -verify`
// against the signature value it stamps.
void expectTimeStamped(const std::string& pdfPath) {
  const SignedPdf pdf = readSignedPdf(pdfPath);
  ASSERT_TRUE(pdf.found) << pdfPath;
  const TimeStamp stamp = timeStampOf(pdf.signature);
  ASSERT_FALSE(stamp.token.empty()) << pdfPath;
  const RunResult checked = verifyTimeStamp(stamp.token, stamp.value);
  EXPECT_NE(checked.out.find("Verification: OK"), std::string::npos) << checked.out << checked.err;
}

TEST_F(SignedBatch, WithATimeStampingAuthorityEachSignatureIsTimeStamped) {
  const TestTsa tsa;
  const std::vector<std::string> files = dataFiles(4);
  const RunResult done = run(rsaFromFile(tsa.url()), files);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::vector<std::string> pdfs = filesIn(dir_ / "out");
  ASSERT_EQ(pdfs.size(), files.size());
  for (const std::string& pdf : pdfs) {
    EXPECT_NE(pdfsig(dir_ / "out" + "/" + pdf).out.find("Signature is Valid."), std::string::npos) << pdf;
    expectTimeStamped(dir_ / "out" + "/" + pdf);
  }
}

TEST_F(SignedBatch, AnAuthorityThatFailsAfterTheCheckFailsEveryDocumentAndKeepsItsDataFile) {
  // The run's check of the key has its token; every later answer is garbage.
  const TestTsa tsa(TsaMode::Garbage, TestPki::shared(), 1);
  const std::string url = tsa.url();
  const std::vector<std::string> files = dataFiles(3);
  const std::string bytes = readFile(files[0]);
  const RunResult done = run(rsaFromFile(url), files);
  EXPECT_EQ(done.exitCode, 1) << done.err;
  for (const std::string& file : files) EXPECT_TRUE(fileExists(file)) << file;
  EXPECT_EQ(readFile(files[0]), bytes);
  EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{}) << "no document unsigned, none half-signed";
  const std::vector<std::string> lines = reportLines();
  ASSERT_EQ(lines.size(), files.size());
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("\"status\": \"failed\""), std::string::npos) << line;
    EXPECT_NE(line.find("Cannot time-stamp the signature at " + url), std::string::npos) << line;
    EXPECT_EQ(line.find("\"signed\""), std::string::npos) << line;
  }
}

// An authority that hangs (it answers the checks of the key, then takes
// requests and never answers): each document costs the client's timeout, so
// the run stops after 5 failures of the authority in a row instead of trying
// every document. Every data file stays as it was, and the same run with an
// authority that works does them all.
TEST_F(SignedBatch, AnAuthorityThatHangsStopsTheRunAfterFiveFailuresInARow) {
  const std::vector<std::string> files = dataFiles(200);
  std::map<std::string, std::string> bytes;
  for (const std::string& file : files) bytes[file] = readFile(file);
  std::vector<std::string> args{programPath(), "--batch",    "--jobs",   "2",
                                "--out",       dir_ / "out", "--report", dir_ / "report.jsonl"};
  const auto runWith = [&](const std::string& url) {
    std::vector<std::string> argv = args;
    for (const std::string& arg : rsaFromFile(url)) argv.push_back(arg);
    argv.insert(argv.end(), files.begin(), files.end());
    // Today's 20 s for each document would take over half an hour: the limit fails the test long before.
    return runProgram(argv, signingEnvironment(dir_), 150);
  };
  {
    // The run's check of the key and each worker's own ask a token over the
    // same value: each is answered, whichever worker asks first, even after
    // the other's first document. (A count of answers would give one
    // worker's document the other's token, and that worker none.)
    const TestTsa hung(TsaMode::Silent, TestPki::shared(), 0, 1);
    const RunResult stopped = runWith(hung.url());
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err;
    const std::string url = hung.url();
    EXPECT_NE(stopped.err.find("BillPrintZENLOR: Stopped after 5 failures in a row of the time-stamping authority at " +
                               url + ": Cannot time-stamp the signature at " + url + ": Timeout was reached.\n"),
              std::string::npos)
        << stopped.err;
    EXPECT_NE(stopped.err.find("; stopped, the rest not started"), std::string::npos) << stopped.err;
  }
  const std::string report = fileExists(dir_ / "report.jsonl") ? readFile(dir_ / "report.jsonl") : "";
  const std::vector<std::string> lines = reportLines();
  EXPECT_GE(lines.size(), 5u) << report;
  EXPECT_LE(lines.size(), 6u) << "after the fifth, only the other worker's document in progress\n" << report;
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("\"status\": \"failed\""), std::string::npos) << line;
    EXPECT_NE(line.find("Timeout was reached"), std::string::npos) << line;
    // Each one waited for the authority, none failed at once for another's timeout.
    std::smatch ms;
    ASSERT_TRUE(std::regex_search(line, ms, std::regex("\"ms\": ([0-9]+)"))) << line;
    EXPECT_GE(std::stol(ms[1].str()), 20000) << line;
  }
  for (const std::string& file : files) {
    ASSERT_TRUE(fileExists(file)) << file;
    EXPECT_EQ(readFile(file), bytes[file]) << file;
  }
  EXPECT_EQ(filesIn(dir_ / "out").size(), 0u) << "no document is written";

  const TestTsa working;
  const RunResult rest = runWith(working.url());
  ASSERT_EQ(rest.exitCode, 0) << rest.err;
  for (const std::string& file : files) EXPECT_FALSE(fileExists(file)) << file;
  EXPECT_EQ(filesIn(dir_ / "out").size(), files.size());
}

TEST_F(SignedBatch, AnAuthorityThatIsDownStopsTheRunBeforeAnything) {
  TestTsa tsa;
  const std::string url = tsa.url();
  tsa.stop();
  const std::vector<std::string> files = dataFiles(3);
  const RunResult done = run(rsaFromFile(url), files);
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("BillPrintZENLOR: Cannot time-stamp the signature at " + url + ": "), std::string::npos)
      << done.err;
  for (const std::string& file : files) EXPECT_TRUE(fileExists(file)) << file;
  EXPECT_FALSE(fileExists(dir_ / "out"));
  EXPECT_FALSE(fileExists(dir_ / "report.jsonl"));
}

// The PIN from the environment is read once and leaves it: no worker, nor
// anything a worker starts, holds it.
TEST_F(SignedBatch, NoWorkerHasThePinInItsEnvironment) {
  const TestPki& pki = TestPki::shared();
  const std::vector<std::string> files = dataFiles(60);
  std::vector<std::string> args{programPath(), "--batch",    "--jobs", "2",
                                "--out",       dir_ / "out", "--sign", TestPki::tokenUri("ec")};
  args.insert(args.end(), files.begin(), files.end());
  EnvChanges env = signingEnvironment(dir_);
  env["BILLPRINT_SIGN_PIN"] = pki.pin();
  Child run(args, env, dir_ / "out.txt", dir_ / "err.txt");
  std::vector<pid_t> workers;
  waitUntil([&] { return !(workers = childrenOf(run.pid())).empty() || !run.running(); }, 20);
  ASSERT_FALSE(workers.empty()) << "no worker seen: " << readFile(dir_ / "err.txt");
  for (const pid_t pid : {run.pid(), workers.front()}) {
    const std::string environment = readFile("/proc/" + std::to_string(pid) + "/environ");
    EXPECT_FALSE(environment.empty()) << pid;
    EXPECT_EQ(environment.find("BILLPRINT_SIGN_PIN"), std::string::npos) << pid;
    EXPECT_EQ(environment.find(pki.pin()), std::string::npos) << pid;
  }
  EXPECT_EQ(run.wait(120), 0) << readFile(dir_ / "err.txt");
}

TEST_F(SignedBatch, AKeyThatFailsItsChecksStopsTheRunBeforeAnything) {
  const TestPki& pki = TestPki::shared();
  const std::vector<std::string> files = dataFiles(2);
  const RunResult done = run({"--sign", pki.path("expired.p12"), "--sign-pin-file", pki.pinFile()}, files);
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(
      done.err.find("BillPrintZENLOR: Cannot sign with " + pki.path("expired.p12") + ": its certificate expired on "),
      std::string::npos)
      << done.err;
  for (const std::string& file : files) EXPECT_TRUE(fileExists(file)) << file;
  EXPECT_FALSE(fileExists(dir_ / "out")) << "not even the output folder is made";
  EXPECT_FALSE(fileExists(dir_ / "report.jsonl"));
}

}  // namespace
}  // namespace bp::test
