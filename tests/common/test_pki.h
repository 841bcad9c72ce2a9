// What the signing tests sign with and check against: the test PKI (keys,
// certificates, PKCS#12 files, a SoftHSM2 token, an NSS trust store) made by
// tests/signing/make-test-pki, and the loopback time-stamping authority
// bp_test_tsa, started and stopped by its process id.
#pragma once
#include <string>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

class TestPki {
 public:
  // The PKI in `folder`, made by make-test-pki unless the folder holds one
  // that the script as it is now made; throws std::runtime_error with the
  // script's standard error when it fails.
  explicit TestPki(std::string folder);
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  // One PKI for all the tests of a build (each test runs in a process of its
  // own; making the keys takes seconds), in the build folder: made by the
  // first test that asks, while the others that ask wait for it.
  static const TestPki& shared();

  // A file the script made: "rsa.p12", "root.pem", "chain.pem", ...
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  std::string pinFile() const { return path("pin.txt"); }
  std::string wrongPinFile() const { return path("wrongpin.txt"); }
  // The PIN of the PKCS#12 files and of the token's user.
  const std::string& pin() const { return pin_; }
  std::string softhsmConf() const { return path("softhsm2.conf"); }
  // The token's object ("rsa", "ec", "mismatch") as a PKCS#11 URI.
  static std::string tokenUri(const std::string& object);
  // The trust store as pdfsig's -nssdir takes it.
  std::string nssDir() const { return "sql:" + path("nssdb"); }
  // SOFTHSM2_CONF, for children that use the token.
  EnvChanges env() const { return {{"SOFTHSM2_CONF", softhsmConf()}}; }

 private:
  std::string folder_;
  std::string pin_;
};

// How the time-stamping authority answers (bp_test_tsa --mode). Named: its
// tokens name it; UnfitSigner: they are signed by tsa-noeku, whose
// certificate lacks the timeStamping use; LongChain: the authority is
// tsa-long, its tokens carry its chain of twenty intermediates.
// Oversized: its answers are 70,000 bytes.
enum class TsaMode { Good, Named, UnfitSigner, LongChain, Garbage, Oversized, Error, WrongNonce, WrongImprint, Silent };
std::string tsaModeName(TsaMode mode);

class TestTsa {
 public:
  // Starts bp_test_tsa with the PKI's TSA certificate and waits (at most 10 s)
  // until it listens; throws std::runtime_error with its standard error when
  // it does not. The first `goodFirst` requests are answered as in Good
  // (the program's check of the key asks for one token). So are the first
  // `goodImprints` and every later one for an imprint that they asked for
  // (the checks of one RSA key time-stamp the same value, in every process).
  explicit TestTsa(TsaMode mode = TsaMode::Good, const TestPki& pki = TestPki::shared(), int goodFirst = 0,
                   int goodImprints = 0);
  TestTsa(const TestTsa&) = delete;
  TestTsa& operator=(const TestTsa&) = delete;

  int port() const { return port_; }
  // http://127.0.0.1:PORT/
  std::string url() const;
  pid_t pid() const { return child_.pid(); }
  // Stops it now (otherwise it is stopped when the object goes); its port
  // then refuses connections.
  void stop() { child_.terminate(); }

 private:
  TempDir dir_;
  Child child_;
  int port_ = 0;
};

}  // namespace bp::test
