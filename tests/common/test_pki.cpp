#include "common/test_pki.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bp::test {

namespace {

constexpr const char* kScript = BP_SOURCE_DIR "/tests/signing/make-test-pki";

// Holds an exclusive lock on a file while it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path);
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

TestPki::TestPki(std::string folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  const FileLock lock(folder_ + ".lock");
  // The script's own text marks a complete PKI that it made.
  const std::string script = readFile(kScript), stamp = path("made-by-script");
  if (!fileExists(stamp) || readFile(stamp) != script) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const RunResult made = runProgram({kScript, folder_}, {}, 120);
    if (made.exitCode != 0)
      throw std::runtime_error("make-test-pki failed (exit " + std::to_string(made.exitCode) + "): " + made.err);
    writeFile(stamp, script);
  }
  pin_ = readFile(pinFile());
  while (!pin_.empty() && (pin_.back() == '\n' || pin_.back() == '\r')) pin_.pop_back();
  if (pin_.empty()) throw std::runtime_error("make-test-pki wrote no PIN");
}

const TestPki& TestPki::shared() {
  static const TestPki pki(BP_BINARY_DIR "/tests/test-pki");
  return pki;
}

std::string TestPki::tokenUri(const std::string& object) { return "pkcs11:token=BillPrintTest;object=" + object; }

std::string tsaModeName(TsaMode mode) {
  switch (mode) {
    case TsaMode::Good:
    case TsaMode::LongChain: return "good";
    case TsaMode::Named: return "named";
    case TsaMode::UnfitSigner: return "other-signer";
    case TsaMode::Garbage: return "garbage";
    case TsaMode::Oversized: return "oversized";
    case TsaMode::Error: return "error";
    case TsaMode::WrongNonce: return "wrong-nonce";
    case TsaMode::WrongImprint: return "wrong-imprint";
    case TsaMode::Silent: return "silent";
  }
  return "good";
}

namespace {

// bp_test_tsa's command line for the mode.
std::vector<std::string> tsaCommand(TsaMode mode, const TestPki& pki, const std::string& portFile, int goodFirst,
                                    int goodImprints) {
  const std::string name = mode == TsaMode::LongChain ? "tsa-long" : "tsa";
  std::vector<std::string> command = {std::string(BP_BINARY_DIR) + "/tests/tools/bp_test_tsa",
                                      "--cert",
                                      pki.path(name + ".pem"),
                                      "--key",
                                      pki.path(name + ".key"),
                                      "--chain",
                                      pki.path(name + "-chain.pem"),
                                      "--port-file",
                                      portFile,
                                      "--mode",
                                      tsaModeName(mode)};
  if (mode == TsaMode::UnfitSigner)
    command.insert(command.end(),
                   {"--other-cert", pki.path("tsa-noeku.pem"), "--other-key", pki.path("tsa-noeku.key")});
  if (goodFirst > 0) command.insert(command.end(), {"--good-first", std::to_string(goodFirst)});
  if (goodImprints > 0) command.insert(command.end(), {"--good-imprints", std::to_string(goodImprints)});
  return command;
}

}  // namespace

TestTsa::TestTsa(TsaMode mode, const TestPki& pki, int goodFirst, int goodImprints)
    : child_(tsaCommand(mode, pki, dir_ / "port", goodFirst, goodImprints), {}, "", dir_ / "err") {
  // The port file appears whole (written beside it, then renamed).
  const bool listening = waitUntil([&] { return fileExists(dir_ / "port") || !child_.running(); }, 10);
  if (listening && fileExists(dir_ / "port")) port_ = std::atoi(readFile(dir_ / "port").c_str());
  if (port_ <= 0) throw std::runtime_error("bp_test_tsa did not start listening: " + readFile(dir_ / "err"));
}

std::string TestTsa::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace bp::test
