#include "common/test_pki.h"

#include <cstdlib>
#include <stdexcept>

namespace bp::test {

TestPki::TestPki() {
  const RunResult made = runProgram({BP_SOURCE_DIR "/tests/signing/make-test-pki", dir_.path()}, {}, 120);
  if (made.exitCode != 0)
    throw std::runtime_error("make-test-pki failed (exit " + std::to_string(made.exitCode) + "): " + made.err);
  pin_ = readFile(pinFile());
  while (!pin_.empty() && (pin_.back() == '\n' || pin_.back() == '\r')) pin_.pop_back();
  if (pin_.empty()) throw std::runtime_error("make-test-pki wrote no PIN");
}

const TestPki& TestPki::shared() {
  static const TestPki pki;
  return pki;
}

std::string TestPki::tokenUri(const std::string& object) { return "pkcs11:token=BillPrintTest;object=" + object; }

std::string tsaModeName(TsaMode mode) {
  switch (mode) {
    case TsaMode::Good:
      return "good";
    case TsaMode::Garbage:
      return "garbage";
    case TsaMode::Error:
      return "error";
    case TsaMode::WrongNonce:
      return "wrong-nonce";
    case TsaMode::WrongImprint:
      return "wrong-imprint";
    case TsaMode::Silent:
      return "silent";
  }
  return "good";
}

TestTsa::TestTsa(TsaMode mode, const TestPki& pki)
    : child_({BP_BINARY_DIR "/tests/tools/bp_test_tsa", "--cert", pki.path("tsa.pem"), "--key", pki.path("tsa.key"),
              "--chain", pki.path("tsa-chain.pem"), "--port-file", dir_ / "port", "--mode", tsaModeName(mode)},
             {}, "", dir_ / "err") {
  // The port file appears whole (written beside it, then renamed).
  const bool listening = waitUntil([&] { return fileExists(dir_ / "port") || !child_.running(); }, 10);
  if (listening && fileExists(dir_ / "port")) port_ = std::atoi(readFile(dir_ / "port").c_str());
  if (port_ <= 0) throw std::runtime_error("bp_test_tsa did not start listening: " + readFile(dir_ / "err"));
}

std::string TestTsa::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace bp::test
