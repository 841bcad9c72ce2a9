// The libraries that only signing and encryption use are loaded when a job
// first needs them: libcrypto (with the signing and encryption module) for a
// signature or encryption, libcurl (and the TLS, Kerberos and LDAP libraries
// it brings) for a time-stamp, libp11 for a key in a token. A job that needs
// none starts none of them. The dynamic loader's own record of what it loaded
// tells.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "common/app_runner.h"
#include "common/test_pki.h"
#include "common/test_tools.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

// GMime and GPGME come with the mailing module, which only a mailing run loads.
const std::vector<std::string> kWatched = {"libcrypto", "libcurl",   "libp11",     "libssl",  "libkrb5",
                                           "libldap",   "libgnutls", "libgmime-3", "libgpgme"};

// The watched libraries the program loaded in a job with these options
// (the loader writes what it loads to LD_DEBUG_OUTPUT.PID).
std::set<std::string> loadedBy(const std::vector<std::string>& options, const std::string& sample = "statement") {
  TempDir dir;
  const std::string data = dir / "job.txt";
  writeFile(data, readFile(BP_SOURCE_DIR "/examples/" + sample + ".txt"));
  std::vector<std::string> args{"--pdf", dir / "job.pdf"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {data, "FieldDelimiter=,", "TextQualifier=@"});
  EnvChanges env = signingEnvironment(dir);
  const std::string logs = dir.folder("ld");
  env["LD_DEBUG"] = "files";
  env["LD_DEBUG_OUTPUT"] = logs + "/ld";
  const RunResult run = runApp(args, env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fileExists(dir / "job.pdf"));
  std::set<std::string> loaded;
  bool recorded = false;  // the record is there: it names the libraries every job loads
  const std::regex file(R"(file=([A-Za-z0-9_+-]+)[.-])");
  for (const std::string& log : filesIn(logs)) {
    const std::string text = readFile(logs + "/" + log);
    for (std::sregex_iterator it(text.begin(), text.end(), file), end; it != end; ++it) {
      const std::string name = (*it)[1];
      recorded = recorded || name == "libQt6Core";
      for (const std::string& watched : kWatched)
        if (name == watched) loaded.insert(name);
    }
  }
  EXPECT_TRUE(recorded) << "the loader wrote no record into " << logs;
  return loaded;
}

std::vector<std::string> fileKey() {
  const TestPki& pki = TestPki::shared();
  return {"--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem")};
}

TEST(LibraryLoading, AJobThatNeitherSignsNorEncryptsLoadsNoneOfThem) {
  EXPECT_EQ(loadedBy({}), std::set<std::string>{});
}

TEST(LibraryLoading, AKeyInAFileAndEncryptionNeedOnlyLibcrypto) {
  EXPECT_EQ(loadedBy(fileKey()), std::set<std::string>{"libcrypto"});
  EXPECT_EQ(loadedBy({"--encrypt"}), std::set<std::string>{"libcrypto"});
}

TEST(LibraryLoading, ATimeStampLoadsLibcurlAndItsTls) {
  const TestTsa tsa;
  std::vector<std::string> options = fileKey();
  options.insert(options.end(), {"--timestamp-url", tsa.url()});
  const std::set<std::string> loaded = loadedBy(options);
  EXPECT_TRUE(loaded.count("libcurl"));
  EXPECT_TRUE(loaded.count("libssl"));
  EXPECT_FALSE(loaded.count("libp11"));
}

TEST(LibraryLoading, AKeyInATokenLoadsLibp11) {
  const TestPki& pki = TestPki::shared();
  const std::set<std::string> loaded = loadedBy(
      {"--sign", TestPki::tokenUri("rsa"), "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem")});
  EXPECT_TRUE(loaded.count("libp11"));
  EXPECT_FALSE(loaded.count("libcurl"));
}

}  // namespace
}  // namespace bp::test
