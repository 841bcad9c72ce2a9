// The summary a batch run ends with: the data files done against the run's
// total, by status, and the PDFs signed and encrypted and the messages
// previewed for the runs that take those steps; the total of a list read from
// a pipe, once it is read.
#include <gtest/gtest.h>

#include <regex>

#include "batch_fixture.h"
#include "common/test_pki.h"

namespace bp::test {
namespace {

// The last line of a run's standard error.
std::string lastLine(std::string err) {
  if (!err.empty() && err.back() == '\n') err.pop_back();
  return err.substr(err.rfind('\n') + 1);  // from 0 when there is one line only
}

// A run's options, made in its folder.
using RunOptions = std::vector<std::string> (*)(const TempDir& dir);

struct SummaryCase {
  const char* name;
  RunOptions options;
  // The summary up to its pages: "BillPrintZENLOR: " + counts + "; ".
  std::string counts;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class Summary : public ::testing::TestWithParam<SummaryCase> {};

// Two samples that make documents and one data file that fails (a bad date).
TEST_P(Summary, CountsAgainstTheTotalAndNamesTheRunsSteps) {
  const SummaryCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "statement.txt", sampleBytes("statement"));
  writeFile(dir / "certificate.txt", sampleBytes("certificate"));
  BillFile bad;
  bad.endDate = "2008xx30";
  writeFile(dir / "bad.txt", bad.bytes());
  std::vector<std::string> args{"--out", dir / "out"};
  const std::vector<std::string> more = c.options(dir);
  args.insert(args.end(), more.begin(), more.end());
  args.insert(args.end(), {dir / "statement.txt", dir / "bad.txt", dir / "certificate.txt"});
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : TestPki::shared().env()) env[name] = value;
  const RunResult run = runBatch(args, env);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::string summary = lastLine(run.err);
  const std::regex expected("BillPrintZENLOR: " + c.counts + "; [0-9]+ pages in [0-9.]+ s, [0-9.]+ documents/s");
  EXPECT_TRUE(std::regex_match(summary, expected)) << summary << "\nexpected: " << c.counts;
}

INSTANTIATE_TEST_SUITE_P(
    Batch, Summary,
    ::testing::Values(
        SummaryCase{"plain", [](const TempDir&) { return std::vector<std::string>{}; },
                    "3 of 3 data files: 2 written, 1 failed"},
        SummaryCase{"signed",
                    [](const TempDir&) {
                      const TestPki& pki = TestPki::shared();
                      return std::vector<std::string>{"--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile()};
                    },
                    "3 of 3 data files: 2 written, 1 failed; 2 signed"},
        SummaryCase{"signed_and_encrypted",
                    [](const TempDir&) {
                      const TestPki& pki = TestPki::shared();
                      return std::vector<std::string>{"--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(),
                                                      "--encrypt"};
                    },
                    "3 of 3 data files: 2 written, 1 failed; 2 signed, 2 encrypted"},
        SummaryCase{"mail_previews",
                    [](const TempDir& dir) {
                      return std::vector<std::string>{
                          "--encrypt",       "--mail", "smtp://127.0.0.1:9", "--mail-from", "registrar@zenlor.example",
                          "--mail-to-field", "17",     "--mail-preview",     dir / "eml"};
                    },
                    "3 of 3 data files: 2 written, 1 failed; 2 encrypted, 2 mail previews"},
        SummaryCase{"a_shard",
                    [](const TempDir&) {
                      return std::vector<std::string>{"--shard", "1/2"};
                    },
                    "1 of 1 data files: 1 failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The data files listed on standard input, from a pipe (not a file that can
// be read twice); the run's command as a shell runs it.
std::string pipedRun(const TempDir& dir, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    writeFile(dir / ("c" + std::to_string(i) + ".txt"), BillFile().bytes());
    list += " " + dir / ("c" + std::to_string(i) + ".txt");
  }
  return "printf '%s\\n'" + list + " | " + programPath() + " --batch --from - --out " + dir / "out";
}

TEST(BatchSummary, AListFromAPipeIsCountedOnceRead) {
  TempDir dir;
  const RunResult run = runProgram({"sh", "-c", pipedRun(dir, 3)}, headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(lastLine(run.err).rfind("BillPrintZENLOR: 3 of 3 data files: 3 written; ", 0), 0u) << run.err;
}

TEST(BatchSummary, TheProgressLineOfAListFromAPipeGetsItsTotalOnceRead) {
  TempDir dir;
  const std::string shown = shownOnATerminal(pipedRun(dir, 3), dir);
  EXPECT_NE(shown.find("\r\033[K3 / 3 data files, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("BillPrintZENLOR: 3 of 3 data files: 3 written;"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bp::test
