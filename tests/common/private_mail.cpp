#include "common/private_mail.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

namespace bp::test {

namespace {

constexpr const char* kPostfixScript = BP_SOURCE_DIR "/tests/tools/private-postfix";
constexpr const char* kFaultSmtp = BP_SOURCE_DIR "/tests/tools/fault-smtp.py";
constexpr const char* kReadMail = BP_SOURCE_DIR "/tests/tools/read-mail.py";
constexpr const char* kPython = "/usr/bin/python3";

std::string certificateName(MailCertificate certificate) {
  return certificate == MailCertificate::FromOtherCa ? "mail-other" : "mail-server";
}

// Whether an SMTP server on 127.0.0.1:`port` sends its 220 greeting within a second.
bool greets(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const timeval second{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
  char reply[3] = {};
  const bool greeted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::recv(fd, reply, 3, MSG_WAITALL) == 3 && std::string(reply, 3) == "220";
  ::close(fd);
  return greeted;
}

// The entries of `folder` (none if it is not there yet), with their paths.
std::vector<std::string> pathsIn(const std::string& folder) {
  std::vector<std::string> paths;
  if (!fileExists(folder)) return paths;
  for (const std::string& name : filesIn(folder)) paths.push_back(folder + "/" + name);
  return paths;
}

}  // namespace

std::string PrivatePostfix::unavailable() {
  if (::geteuid() != 0) return "a Postfix instance of the test's own needs root (its master runs as root)";
  if (findProgram("postfix").empty() || findProgram("postconf").empty())
    return "Postfix is not installed (scripts/setup installs postfix)";
  return "";
}

PrivatePostfix::PrivatePostfix(MailCertificate certificate, const TestPki& pki) : caFile_(pki.path("root.pem")) {
  const std::string name = certificateName(certificate);
  const RunResult configured = runProgram(
      {kPostfixScript, "config", folder(), "--cert", pki.path(name + ".pem"), "--key", pki.path(name + ".key")});
  std::istringstream ports(configured.out);
  if (configured.exitCode != 0 || !(ports >> plainPort_ >> tlsPort_))
    throw std::runtime_error("private-postfix config failed: " + configured.err);

  master_ = std::make_unique<Child>(std::vector<std::string>{kPostfixScript, "run", folder()}, EnvChanges{}, "",
                                    dir_ / "master.stderr");
  const bool up = waitUntil([&] { return !master_->running() || (greets(plainPort_) && greets(tlsPort_)); });
  if (!up || !master_->running()) {
    const std::string why = log();
    stop();
    throw std::runtime_error("Postfix did not start:\n" + why);
  }
}

PrivatePostfix::~PrivatePostfix() { stop(); }

void PrivatePostfix::stop() {
  if (!master_) return;
  const pid_t group = master_->pid();
  // The daemons end on the master's SIGTERM, some a moment after it. While
  // it stops, those it leaves behind come to this process (not to init), to
  // be reaped here: afterwards no process of the instance is left, not even
  // a zombie.
  int wasSubreaper = 0;
  ::prctl(PR_GET_CHILD_SUBREAPER, &wasSubreaper);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  master_->terminate();
  const auto ended = [group] {
    while (::waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    return ::kill(-group, 0) != 0;
  };
  if (!waitUntil(ended, 10)) {
    ::kill(-group, SIGKILL);
    waitUntil(ended, 5);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, wasSubreaper);
  master_.reset();
}

pid_t PrivatePostfix::pid() const { return master_ ? master_->pid() : -1; }

std::string PrivatePostfix::plainUrl() const { return "smtp://127.0.0.1:" + std::to_string(plainPort_); }

std::string PrivatePostfix::tlsUrl() const { return "smtp://localhost:" + std::to_string(tlsPort_); }

std::vector<std::string> PrivatePostfix::messages() const {
  std::vector<std::string> paths = pathsIn(folder() + "/mail/inbox/new");
  const std::vector<std::string> seen = pathsIn(folder() + "/mail/inbox/cur");
  paths.insert(paths.end(), seen.begin(), seen.end());
  return paths;
}

std::vector<std::string> PrivatePostfix::waitForMessages(std::size_t count, double seconds) const {
  waitUntil([&] { return messages().size() >= count; }, seconds);
  return messages();
}

std::string PrivatePostfix::log() const {
  return readFile(folder() + "/log/maillog") + readFile(dir_ / "master.stderr");
}

std::string FaultSmtp::unavailable() {
  if (runProgram({kPython, "-c", "import aiosmtpd"}).exitCode != 0)
    return "python3-aiosmtpd is not installed (scripts/setup installs it)";
  return "";
}

namespace {

std::vector<std::string> faultSmtpCommand(const FaultSmtpOptions& options, const TestPki& pki, const TempDir& dir) {
  std::vector<std::string> command = {kPython,   kFaultSmtp,          "--port-file", dir / "port",
                                      "--store", dir.folder("store"), "--events",    dir / "events"};
  const auto add = [&](std::initializer_list<std::string> words) { command.insert(command.end(), words); };
  switch (options.mode) {
    case SmtpMode::Good: add({"--mode", "good"}); break;
    case SmtpMode::TempfailFirst: add({"--mode", "tempfail-first", std::to_string(options.times)}); break;
    case SmtpMode::Tempfail: add({"--mode", "tempfail"}); break;
    case SmtpMode::RejectRcpt: add({"--mode", "reject-rcpt", options.rejectedRecipient}); break;
    case SmtpMode::DropData:
      add({"--mode", "drop-data"});
      if (options.times > 0) add({"--times", std::to_string(options.times)});
      break;
    case SmtpMode::Silent: add({"--mode", "silent", "--good-first", std::to_string(options.goodFirst)}); break;
    case SmtpMode::LateData:
      add({"--mode", "late-data", std::to_string(options.lateSeconds)});
      if (options.times > 0) add({"--times", std::to_string(options.times)});
      break;
  }
  if (!options.authUser.empty())
    add({"--auth-user", options.authUser, "--auth-password-file", options.authPasswordFile});
  if (options.authOffered == AuthOffered::BeforeStarttls) add({"--auth-offered", "before-starttls"});
  if (options.authOffered == AuthOffered::FirstConnection) add({"--auth-offered", "first-connection"});
  if (options.tls) {
    const std::string name = certificateName(*options.tls);
    add({"--tls", pki.path(name + ".pem"), pki.path(name + ".key")});
    if (options.requireStarttls) add({"--require-starttls"});
  }
  return command;
}

}  // namespace

FaultSmtp::FaultSmtp(const FaultSmtpOptions& options, const TestPki& pki)
    : child_(std::make_unique<Child>(faultSmtpCommand(options, pki, dir_), EnvChanges{}, "", dir_ / "err")) {
  // The port file appears whole (written beside it, then renamed).
  const bool listening = waitUntil([&] { return fileExists(dir_ / "port") || !child_->running(); }, 10);
  if (listening && fileExists(dir_ / "port")) port_ = std::atoi(readFile(dir_ / "port").c_str());
  if (port_ <= 0) throw std::runtime_error("fault-smtp did not start listening: " + readFile(dir_ / "err"));
}

std::string FaultSmtp::url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }

std::string FaultSmtp::tlsUrl() const { return "smtp://localhost:" + std::to_string(port_); }

std::vector<std::string> FaultSmtp::received() const { return pathsIn(dir_ / "store"); }

std::vector<nlohmann::json> FaultSmtp::events(const std::string& event) const {
  std::vector<nlohmann::json> found;
  std::istringstream lines(fileExists(dir_ / "events") ? readFile(dir_ / "events") : "");
  // A line being written has no newline yet: it is left for the next call.
  for (std::string line; std::getline(lines, line);) {
    if (lines.eof()) break;
    nlohmann::json parsed = nlohmann::json::parse(line);
    if (event.empty() || parsed.value("event", "") == event) found.push_back(std::move(parsed));
  }
  return found;
}

std::vector<nlohmann::json> readMessages(const std::vector<std::string>& files, const std::string& attachmentDir) {
  std::vector<std::string> command = {kPython, kReadMail, "--attachments", attachmentDir};
  command.insert(command.end(), files.begin(), files.end());
  const RunResult run = runProgram(command);
  if (run.exitCode != 0) throw std::runtime_error("read-mail.py failed: " + run.err);
  return nlohmann::json::parse(run.out).get<std::vector<nlohmann::json>>();
}

}  // namespace bp::test
