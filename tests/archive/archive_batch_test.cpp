// Batch runs that write archival or encrypted PDFs: every document once, each
// passing the checks of its form; a document that cannot be encrypted fails
// alone and keeps its data file; no password reaches the report or the
// standard error.
#include <gtest/gtest.h>

#include <map>

#include "archive_files.h"
#include "common/test_pki.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

class ArchiveBatch : public ::testing::Test {
 protected:
  // Each sample `rounds` times as bill<N>.txt; their paths.
  std::vector<std::string> dataFiles(int rounds) {
    std::vector<std::string> paths;
    for (int i = 0; i < rounds * 3; ++i)
      paths.push_back(copySample(in_, kSamples[static_cast<std::size_t>(i % 3)], "bill" + std::to_string(i)));
    return paths;
  }

  RunResult run(const std::vector<std::string>& options, const std::vector<std::string>& files) {
    std::vector<std::string> args{"--batch", "--jobs", "2", "--out", dir_ / "out", "--report", dir_ / "report.jsonl"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), files.begin(), files.end());
    return runApp(args, headlessEnvironment(dir_));
  }

  std::string report() { return fileExists(dir_ / "report.jsonl") ? readFile(dir_ / "report.jsonl") : ""; }

  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  TempDir dir_;
  TempDir in_;
};

TEST_F(ArchiveBatch, EncryptsEveryDocumentWithItsInvestorsPasswordAndFailsTheOneWithoutIt) {
  const std::vector<std::string> files = dataFiles(3);
  std::map<std::string, std::string> passwords;  // by output name
  for (const std::string& file : files)
    passwords[file.substr(file.rfind('/') + 1, file.rfind('.') - file.rfind('/') - 1) + ".pdf"] =
        investorPassword(file);
  const std::string lacking = copySample(in_, "confirmation", "no-identity");
  emptyHeaderField(lacking, 14);
  std::vector<std::string> all = files;
  all.push_back(lacking);

  const RunResult done = run({"--encrypt"}, all);
  EXPECT_EQ(done.exitCode, 1) << "one document failed";
  const std::string lines = report();
  EXPECT_EQ(count(lines, "\"status\": \"written\""), 9) << lines;
  EXPECT_NE(lines.find("its header record has no identity document number"), std::string::npos) << lines;
  EXPECT_TRUE(fileExists(lacking));
  for (const std::string& file : files) EXPECT_FALSE(fileExists(file));

  const std::vector<std::string> made = filesIn(dir_ / "out");
  ASSERT_EQ(made.size(), passwords.size());
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    const std::string& password = passwords.at(name);
    EXPECT_EQ(runProgram({"qpdf", "--password=" + password, "--check", dir_ / ("out/" + name)}).exitCode, 0);
    EXPECT_NE(runProgram({"qpdf", "--check", dir_ / ("out/" + name)}).exitCode, 0);
    EXPECT_EQ(lines.find(password), std::string::npos) << "a password in the report";
    EXPECT_EQ(done.err.find(password), std::string::npos) << "a password on standard error";
  }
}

TEST_F(ArchiveBatch, WritesEveryDocumentOnceArchivalAndSigned) {
  const TestPki& pki = TestPki::shared();
  const std::vector<std::string> files = dataFiles(2);
  const RunResult done = run({"--pdfa", "--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(), "--sign-chain",
                              pki.path("chain.pem")},
                             files);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(count(report(), "\"status\": \"written\""), 6);
  const std::vector<std::string> made = filesIn(dir_ / "out");
  ASSERT_EQ(made.size(), files.size());
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    const RunResult checked = checkPdfa(dir_ / ("out/" + name));
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    EXPECT_NE(pdfsig(dir_ / ("out/" + name)).out.find("Signature Validation: Signature is Valid."), std::string::npos);
  }
}

}  // namespace
}  // namespace bp::test
