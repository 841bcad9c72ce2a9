// Time-stamping authorities as they come from outside: one that names itself
// in its tokens is taken, and with --timestamp-ca its chain is verified; one
// whose certificate is not meant for time-stamps, or does not chain to the
// certificate authorities given, is refused with them; a token with a chain
// longer than 16 KB fits in the room kept for it; an answer over 64 KB is
// refused. A refusal comes at the key's check: nothing is written and the
// data file stays.
#include <gtest/gtest.h>

#include "common/app_runner.h"
#include "common/test_pki.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

struct AuthorityCase {
  const char* name;
  TsaMode mode;
  const char* ca;       // --timestamp-ca: a file of the test PKI, "" for none
  const char* refusal;  // a part of the message, "" when the document is signed
};

class TimeStampingAuthorities : public ::testing::TestWithParam<AuthorityCase> {};

TEST_P(TimeStampingAuthorities, AreTakenOrRefusedAtTheCheck) {
  const AuthorityCase& c = GetParam();
  const TestPki& pki = TestPki::shared();
  const TestTsa tsa(c.mode);
  TempDir dir;
  const std::string data = dir / "bill.txt", pdf = dir / "out.pdf";
  const std::string bytes = readFile(BP_SOURCE_DIR "/examples/certificate.txt");
  writeFile(data, bytes);
  std::vector<std::string> args{"--pdf",           pdf,           "--sign",       pki.path("rsa.p12"),
                                "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem"),
                                "--timestamp-url", tsa.url()};
  if (*c.ca) args.insert(args.end(), {"--timestamp-ca", pki.path(c.ca)});
  args.push_back(data);
  const RunResult run = runApp(args, signingEnvironment(dir));
  if (*c.refusal) {
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("Cannot time-stamp the signature at " + tsa.url() + ": " + c.refusal), std::string::npos)
        << run.err;
    EXPECT_FALSE(fileExists(pdf));
    EXPECT_EQ(readFile(data), bytes) << "the data file stays as it was";
    return;
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const RunResult said = pdfsig(pdf);
  EXPECT_NE(said.out.find("Signature Validation: Signature is Valid."), std::string::npos) << said.out << said.err;
  const SignedPdf parts = readSignedPdf(pdf);
  ASSERT_TRUE(parts.found);
  const TimeStamp stamp = timeStampOf(parts.signature);
  ASSERT_FALSE(stamp.token.empty());
  const RunResult checked = verifyTimeStamp(stamp.token, stamp.value);
  EXPECT_NE(checked.out.find("Verification: OK"), std::string::npos) << checked.out << checked.err;
  if (c.mode == TsaMode::LongChain) EXPECT_GT(stamp.token.size(), 16384u) << "the token needs more than 16 KB";
}

INSTANTIATE_TEST_SUITE_P(
    Authorities, TimeStampingAuthorities,
    ::testing::Values(
        AuthorityCase{"NamesItself", TsaMode::Named, "", ""},
        AuthorityCase{"NamesItselfAndChainsToTheCaGiven", TsaMode::Named, "tsa-chain.pem", ""},
        AuthorityCase{"WithAChainOver16KB", TsaMode::LongChain, "", ""},
        AuthorityCase{"WithoutTheTimeStampingUse", TsaMode::UnfitSigner, "tsa-chain.pem",
                      "its certificate is not trusted for time-stamps (--timestamp-ca): unsuitable certificate "
                      "purpose"},
        AuthorityCase{"NotOfTheCaGiven", TsaMode::Good, "chain.pem",
                      "its certificate is not trusted for time-stamps (--timestamp-ca): self-signed certificate in "
                      "certificate chain"},
        AuthorityCase{"AnsweringWithMoreThan64KB", TsaMode::Oversized, "", "its answer is larger than 64 KB"}),
    [](const ::testing::TestParamInfo<AuthorityCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
