// A document asked to be signed is never written unsigned: an unfit key stops
// the job before the data file is read (exit 1, the reason on standard
// error, no PDF, the data file kept); options that write no PDF to sign, or a
// PIN on the command line, are usage errors (exit 2); a time-stamp that
// cannot be had fails the document the same way.
#include <gtest/gtest.h>

#include "common/app_runner.h"
#include "common/test_pki.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

struct FailureCase {
  const char* name;
  // The arguments, with {pki} for the test PKI's folder, {pdf} for the output
  // and {data} for the data file.
  std::vector<std::string> args;
  int exitCode;
  const char* message;  // a part of what standard error says
};

std::string expand(std::string arg, const TempDir& dir) {
  const std::pair<std::string, std::string> names[] = {
      {"{pki}", TestPki::shared().path("")}, {"{pdf}", dir / "out.pdf"}, {"{data}", dir / "bill.txt"}};
  for (const auto& [name, value] : names)
    for (std::size_t at; (at = arg.find(name)) != std::string::npos;) arg.replace(at, name.size(), value);
  return arg;
}

class SigningFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SigningFailures, StopTheJobAndKeepEverything) {
  const FailureCase& c = GetParam();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  const std::string bytes = readFile(BP_SOURCE_DIR "/examples/certificate.txt");
  writeFile(data, bytes);
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(expand(arg, dir));
  const RunResult run = runApp(args, signingEnvironment(dir));
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find(expand(c.message, dir)), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(TestPki::shared().pin()), std::string::npos) << "the PIN is never shown";
  EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << "nor a password in a URL";
  EXPECT_EQ(readFile(data), bytes) << "the data file is kept as it was";
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"bill.txt", "cups-client", "home", "runtime"}))
      << "nothing is written";
}

const std::vector<std::string> kRsa = {"--sign", "{pki}rsa.p12", "--sign-pin-file", "{pki}pin.txt"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SigningFailures,
    ::testing::Values(
        FailureCase{"WrongPassword",
                    {"--pdf", "{pdf}", "--sign", "{pki}rsa.p12", "--sign-pin-file", "{pki}wrongpin.txt", "{data}"},
                    1,
                    "BillPrintZENLOR: Cannot open the signing key {pki}rsa.p12: the password is wrong."},
        FailureCase{"MissingKeyFile",
                    {"--pdf", "{pdf}", "--sign", "{pki}none.p12", "--sign-pin-file", "{pki}pin.txt", "{data}"},
                    1,
                    "Cannot open the signing key {pki}none.p12: No such file or directory."},
        FailureCase{"MissingPinFile",
                    {"--pdf", "{pdf}", "--sign", "{pki}rsa.p12", "--sign-pin-file", "{pki}none.txt", "{data}"},
                    1,
                    "Cannot read the PIN file {pki}none.txt: No such file or directory."},
        FailureCase{"NoSuchObjectInToken",
                    {"--pdf", "{pdf}", "--sign", "pkcs11:token=BillPrintTest;object=nothere", "--sign-pin-file",
                     "{pki}pin.txt", "{data}"},
                    1,
                    "Cannot open the signing key pkcs11:token=BillPrintTest;object=nothere: the token holds no such "
                    "private key."},
        FailureCase{"WrongTokenPin",
                    {"--pdf", "{pdf}", "--sign", "pkcs11:token=BillPrintTest;object=rsa", "--sign-pin-file",
                     "{pki}wrongpin.txt", "{data}"},
                    1,
                    "the PIN is wrong."},
        FailureCase{"Expired",
                    {"--pdf", "{pdf}", "--sign", "{pki}expired.p12", "--sign-pin-file", "{pki}pin.txt", "{data}"},
                    1,
                    "Cannot sign with {pki}expired.p12: its certificate expired on "},
        FailureCase{"NoSigningUse",
                    {"--pdf", "{pdf}", "--sign", "{pki}nokeyusage.p12", "--sign-pin-file", "{pki}pin.txt", "{data}"},
                    1,
                    "Cannot sign with {pki}nokeyusage.p12: its certificate's key usage allows no digital signatures."},
        FailureCase{"KeyAndCertificateDiffer",
                    {"--pdf", "{pdf}", "--sign", "pkcs11:token=BillPrintTest;object=mismatch", "--sign-pin-file",
                     "{pki}pin.txt", "{data}"},
                    1,
                    "the key and the certificate do not match."},
        FailureCase{"TimeStampAuthorityDown",
                    with({"--pdf", "{pdf}", "--timestamp-url", "http://127.0.0.1:9/", "{data}"}, kRsa), 1,
                    "Cannot time-stamp the signature at http://127.0.0.1:9/: "},
        FailureCase{"CredentialsInTheTimeStampUrl",
                    with({"--pdf", "{pdf}", "--timestamp-url", "http://registrar:s3cret@127.0.0.1:9/", "{data}"}, kRsa),
                    2,
                    "BillPrintZENLOR: option --timestamp-url cannot carry a user name or password; use "
                    "--timestamp-user and --timestamp-password-file or BILLPRINT_TIMESTAMP_PASSWORD"},
        FailureCase{"TimeStampUserWithoutPassword",
                    with({"--pdf", "{pdf}", "--timestamp-url", "http://127.0.0.1:9/", "--timestamp-user", "registrar",
                          "{data}"},
                         kRsa),
                    1,
                    "BillPrintZENLOR: The time-stamping authority's password for registrar is not given: use "
                    "--timestamp-password-file or BILLPRINT_TIMESTAMP_PASSWORD"},
        FailureCase{"TimeStampCaWithoutUrl",
                    with({"--pdf", "{pdf}", "--timestamp-ca", "{pki}root.pem", "{data}"}, kRsa), 2,
                    "option --timestamp-ca needs --timestamp-url"},
        FailureCase{"SignWithoutPdf", with({"{data}"}, kRsa), 2,
                    "option --sign needs PDF output: --pdf PATH, or --batch with --out DIR"},
        FailureCase{"SignInAPrintingBatch", with({"--batch", "{data}"}, kRsa), 2,
                    "option --sign needs PDF output: --pdf PATH, or --batch with --out DIR"},
        FailureCase{"PinFileWithoutSign",
                    {"--pdf", "{pdf}", "--sign-pin-file", "{pki}pin.txt", "{data}"},
                    2,
                    "option --sign-pin-file needs --sign"},
        FailureCase{"PinInTheUri",
                    {"--pdf", "{pdf}", "--sign", "pkcs11:token=BillPrintTest;object=rsa?pin-value=1234-test", "{data}"},
                    2,
                    "the PIN cannot be given in the PKCS#11 URI; use --sign-pin-file or BILLPRINT_SIGN_PIN"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
