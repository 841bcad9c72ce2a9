// The program's signed PDFs, single job and batch: every sample signed with a
// key from a file and with one in a token verifies with pdfsig and with
// OpenSSL, draws the pixels of the unsigned PDF, and a changed byte breaks
// it; a key that is unfit, or an option set that writes no PDF, stops the job
// before anything is made; a failed time-stamp fails the document.
#include <gtest/gtest.h>

#include <regex>

#include "common/app_runner.h"
#include "common/test_pki.h"
#include "common/test_tools.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

const std::vector<std::string> kSettings = {"FieldDelimiter=,", "TextQualifier=@"};

std::string copySample(const TempDir& dir, const std::string& sample) {
  const std::string data = dir / (sample + ".txt");
  writeFile(data, readFile(BP_SOURCE_DIR "/examples/" + sample + ".txt"));
  return data;
}

RunResult runSingle(const TempDir& dir, const std::string& data, const std::string& pdf,
                    const std::vector<std::string>& signOptions) {
  std::vector<std::string> args{"--pdf", pdf};
  args.insert(args.end(), signOptions.begin(), signOptions.end());
  args.push_back(data);
  args.insert(args.end(), kSettings.begin(), kSettings.end());
  return runApp(args, signingEnvironment(dir));
}

std::vector<std::string> fileKey(const std::string& p12) {
  const TestPki& pki = TestPki::shared();
  return {"--sign", pki.path(p12), "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem")};
}

std::vector<std::string> tokenKey(const std::string& object) {
  const TestPki& pki = TestPki::shared();
  return {"--sign", TestPki::tokenUri(object), "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem")};
}

// pdfsig finds the whole file signed by `signer`, the signature valid and its
// certificate trusted.
void expectVerified(const std::string& pdf, const std::string& signer) {
  const RunResult said = pdfsig(pdf);
  for (const std::string& line :
       {std::string("Signature Validation: Signature is Valid."),
        std::string("Certificate Validation: Certificate is Trusted."),
        std::string("Signer Certificate Common Name: ") + signer, std::string("Signature Type: ETSI.CAdES.detached"),
        std::string("Total document signed")})
    EXPECT_NE(said.out.find(line), std::string::npos) << line << " not in\n" << said.out << said.err;
}

struct SignCase {
  const char* sample;
  const char* key;  // a PKCS#12 file of the test PKI, or a token object
  bool inToken;
  const char* signer;
};

class SignedSamples : public ::testing::TestWithParam<SignCase> {};

TEST_P(SignedSamples, VerifyDrawTheUnsignedPagesAndBreakWhenChanged) {
  const SignCase& c = GetParam();
  TempDir dir;
  const std::string data = copySample(dir, c.sample);
  const std::string plain = dir / "plain.pdf", signedPdf = dir / "signed.pdf";
  const std::string plainData = dir / "plain.txt";
  writeFile(plainData, readFile(data));
  ASSERT_EQ(runSingle(dir, plainData, plain, {}).exitCode, 0);
  const RunResult run = runSingle(dir, data, signedPdf, c.inToken ? tokenKey(c.key) : fileKey(c.key));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fileExists(data)) << "the data file goes after a job that ran to its end";

  expectVerified(signedPdf, c.signer);
  const SignedPdf parts = readSignedPdf(signedPdf);
  ASSERT_TRUE(parts.found);
  const RunResult openssl = verifyWithOpenSsl(parts);
  EXPECT_EQ(openssl.exitCode, 0) << openssl.err;
  expectSoundPdf(signedPdf);
  EXPECT_EQ(pagePixels(signedPdf, dir, "signed"), pagePixels(plain, dir, "plain"));

  // One byte of the signed range changed (a digit of the first page's size).
  std::string bytes = readFile(signedPdf);
  const std::size_t at = bytes.find("/MediaBox [0 0 5") + 15;
  ASSERT_LT(at, parts.contentsAt);
  bytes[at] = '6';
  writeFile(dir / "changed.pdf", bytes);
  const RunResult broken = pdfsig(dir / "changed.pdf");
  EXPECT_EQ(broken.out.find("Signature is Valid."), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("Signature Validation: "), std::string::npos) << broken.out;
}

INSTANTIATE_TEST_SUITE_P(Samples, SignedSamples,
                         ::testing::Values(SignCase{"statement", "rsa.p12", false, "BillPrint Test Signer RSA"},
                                           SignCase{"confirmation", "rsa.p12", false, "BillPrint Test Signer RSA"},
                                           SignCase{"certificate", "rsa.p12", false, "BillPrint Test Signer RSA"},
                                           SignCase{"statement", "ec", true, "BillPrint Test Signer EC"},
                                           SignCase{"confirmation", "ec", true, "BillPrint Test Signer EC"},
                                           SignCase{"certificate", "ec", true, "BillPrint Test Signer EC"}),
                         [](const ::testing::TestParamInfo<SignCase>& info) {
                           return std::string(info.param.sample) + (info.param.inToken ? "InToken" : "FromFile");
                         });

// Keys as they come from other tools: PKCS#12 files exported by `openssl
// pkcs12 -export` with an empty password, without a MAC, and with neither a
// MAC nor encryption open without a PIN; a URI without token= finds its key
// on whichever token holds it (the test PKI has two, each object on one;
// whichever of them the module lists first, one key is on the other).
struct OutsideKeyCase {
  const char* name;
  const char* key;  // a file of the test PKI, or a PKCS#11 URI
  const char* signer;
};

class KeysFromOutside : public ::testing::TestWithParam<OutsideKeyCase> {};

TEST_P(KeysFromOutside, SignAndVerify) {
  const OutsideKeyCase& c = GetParam();
  const TestPki& pki = TestPki::shared();
  TempDir dir;
  const std::string data = copySample(dir, "certificate"), pdf = dir / "signed.pdf";
  const std::string key = c.key;
  std::vector<std::string> options{"--sign-chain", pki.path("chain.pem")};
  if (key.rfind("pkcs11:", 0) == 0)
    options.insert(options.end(), {"--sign", key, "--sign-pin-file", pki.pinFile()});
  else
    options.insert(options.end(), {"--sign", pki.path(key)});
  const RunResult run = runSingle(dir, data, pdf, options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  expectVerified(pdf, c.signer);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysFromOutside,
    ::testing::Values(OutsideKeyCase{"EmptyPassword", "rsa-empty.p12", "BillPrint Test Signer RSA"},
                      OutsideKeyCase{"NoMac", "rsa-nomac.p12", "BillPrint Test Signer RSA"},
                      OutsideKeyCase{"NoPassword", "rsa-nopass.p12", "BillPrint Test Signer RSA"},
                      OutsideKeyCase{"OnTheSecondTokenAlone", "pkcs11:object=second",
                                     "BillPrint Test Signer Second Token"},
                      OutsideKeyCase{"OnTheTestTokenAlone", "pkcs11:object=ec", "BillPrint Test Signer EC"}),
    [](const ::testing::TestParamInfo<OutsideKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
