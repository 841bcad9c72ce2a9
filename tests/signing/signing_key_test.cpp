// Opening and checking signing keys: the keys of the test PKI that are fit to
// sign open and pass; every unfit one is refused with a message that says
// which check failed, and never holds the PIN.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/temp_dir.h"
#include "common/test_pki.h"
#include "data/failure.h"
#include "signing/key_check.h"
#include "signing/signer.h"

namespace bp::signing {
namespace {

using test::TestPki;

enum class PinFrom { Right, Wrong, None };

struct KeyCase {
  const char* name;
  const char* key;  // a file of the PKI, or a PKCS#11 URI (made when the test runs)
  PinFrom pin;
  const char* failure;  // "" when the key is fit to sign
  const char* module = "";
};

std::string keyOf(const KeyCase& c) {
  const std::string key = c.key;
  return key.rfind("pkcs11:", 0) == 0 ? key : TestPki::shared().path(key);
}

class SigningKeys : public ::testing::TestWithParam<KeyCase> {
 protected:
  static void SetUpTestSuite() { ::setenv("SOFTHSM2_CONF", TestPki::shared().softhsmConf().c_str(), 1); }
};

TEST_P(SigningKeys, AreOpenedAndCheckedOrRefusedWithTheReason) {
  const KeyCase& c = GetParam();
  const TestPki& pki = TestPki::shared();
  SigningOptions options;
  options.key = keyOf(c);
  options.modulePath = c.module;
  if (c.pin != PinFrom::None) options.pinPath = c.pin == PinFrom::Right ? pki.pinFile() : pki.wrongPinFile();
  ::unsetenv(kPinVariable);
  if (*c.failure == '\0') {
    EXPECT_NO_THROW(Signer(options, readPin(options))) << c.name;
    return;
  }
  try {
    Signer signer(options, readPin(options));
    ADD_FAILURE() << c.name << ": opened";
  } catch (const data::Failure& failure) {
    const std::string message = failure.what();
    EXPECT_NE(message.find(c.failure), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find(options.key), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find(pki.pin()), std::string::npos) << c.name << ": " << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SigningKeys,
    ::testing::Values(
        KeyCase{"Rsa2048File", "rsa.p12", PinFrom::Right, ""}, KeyCase{"EcP256File", "ec.p12", PinFrom::Right, ""},
        KeyCase{"EcP384File", "ec384.p12", PinFrom::Right, ""},
        KeyCase{"Rsa2048InToken", "pkcs11:token=BillPrintTest;object=rsa", PinFrom::Right, ""},
        KeyCase{"EcP256InToken", "pkcs11:token=BillPrintTest;object=ec", PinFrom::Right, ""},
        KeyCase{"WrongPassword", "rsa.p12", PinFrom::Wrong, "the password is wrong"},
        KeyCase{"NoPassword", "rsa.p12", PinFrom::None, "it needs a password"},
        KeyCase{"MissingFile", "missing.p12", PinFrom::Right, "No such file or directory"},
        KeyCase{"NotPkcs12", "root.pem", PinFrom::Right, "it is not a PKCS#12 file"},
        KeyCase{"Expired", "expired.p12", PinFrom::Right, "its certificate expired on"},
        KeyCase{"NoSigningUse", "nokeyusage.p12", PinFrom::Right, "allows no digital signatures"},
        KeyCase{"Rsa1024", "rsa1024.p12", PinFrom::Right, "not supported"},
        KeyCase{"WrongTokenPin", "pkcs11:token=BillPrintTest;object=rsa", PinFrom::Wrong, "the PIN is wrong"},
        KeyCase{"NoTokenPin", "pkcs11:token=BillPrintTest;object=rsa", PinFrom::None, "the token needs a PIN"},
        KeyCase{"NoSuchObject", "pkcs11:token=BillPrintTest;object=nothere", PinFrom::Right, "no such private key"},
        KeyCase{"NoSuchToken", "pkcs11:token=Elsewhere;object=rsa", PinFrom::Right, "no token matches it"},
        KeyCase{"KeyAndCertificateDiffer", "pkcs11:token=BillPrintTest;object=mismatch", PinFrom::Right,
                "the key and the certificate do not match"},
        KeyCase{"NoSuchModule", "pkcs11:token=BillPrintTest;object=rsa", PinFrom::Right,
                "cannot load the PKCS#11 module", "/nonexistent/module.so"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Batch workers open the token at the same moment: each one must find it, and
// its PIN right.
TEST(SigningKeysInAToken, OpenInManyProcessesAtOnce) {
  ::setenv("SOFTHSM2_CONF", TestPki::shared().softhsmConf().c_str(), 1);
  SigningOptions options;
  options.key = "pkcs11:token=BillPrintTest;object=ec";
  options.pinPath = TestPki::shared().pinFile();
  const Pin pin = readPin(options);
  int failed = 0;
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        try {
          Signer signer(options, pin);
          signer.sign(Sha256{});
          ::_exit(0);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
          ::_exit(1);
        }
      }
      children.push_back(pid);
    }
    for (const pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
  }
  EXPECT_EQ(failed, 0);
}

TEST(SigningPin, ComesFromTheFileElseTheEnvironment) {
  const TestPki& pki = TestPki::shared();
  SigningOptions options;
  ::setenv(kPinVariable, "from-the-environment", 1);
  EXPECT_EQ(readPin(options).text(), "from-the-environment");
  EXPECT_EQ(std::getenv(kPinVariable), nullptr) << "read once, the PIN leaves the environment";
  options.pinPath = pki.pinFile();
  EXPECT_EQ(readPin(options).text(), pki.pin());  // the first line, without its end
  options.pinPath = pki.path("no-such-pin-file");
  EXPECT_THROW(readPin(options), data::Failure);
  ::unsetenv(kPinVariable);
  options.pinPath.clear();
  EXPECT_FALSE(readPin(options).given());
}

// Some tools write a PKCS#12 file without a password as one whose MAC is
// made with the absent password (not the empty one): it opens without a PIN.
TEST(SigningKeys, FromAFileWithTheAbsentPasswordOpenWithoutAPin) {
  const TestPki& pki = TestPki::shared();
  const auto load = [](const std::string& path, bool key) {
    BIO* bio = BIO_new_file(path.c_str(), "r");
    void* read = !bio  ? nullptr
                 : key ? static_cast<void*>(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr))
                       : static_cast<void*>(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return read;
  };
  EVP_PKEY* key = static_cast<EVP_PKEY*>(load(pki.path("rsa.key"), true));
  X509* certificate = static_cast<X509*>(load(pki.path("rsa.pem"), false));
  ASSERT_TRUE(key && certificate);
  PKCS12* p12 = PKCS12_create(nullptr, "rsa", key, certificate, nullptr, 0, 0, 0, 0, 0);
  ASSERT_NE(p12, nullptr);
  ASSERT_EQ(PKCS12_verify_mac(p12, nullptr, 0), 1) << "its MAC is of the absent password";
  ASSERT_EQ(PKCS12_verify_mac(p12, "", -1), 0) << "and not of the empty one";
  const test::TempDir dir;
  const std::string path = dir / "absent.p12";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(i2d_PKCS12_fp(file, p12), 1);
  std::fclose(file);
  PKCS12_free(p12);
  EVP_PKEY_free(key);
  X509_free(certificate);
  ::unsetenv(kPinVariable);
  SigningOptions options;
  options.key = path;
  EXPECT_NO_THROW(Signer(options, readPin(options)));
}

}  // namespace
}  // namespace bp::signing
