// Mail servers of the tests' own on 127.0.0.1, and a reader for what they
// received: a Postfix instance (tests/tools/private-postfix) that delivers
// every message into one Maildir, and fault-smtp (tests/tools/fault-smtp.py)
// for authentication and failures. Each is stopped by its process id; nothing
// system-wide changes.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_dir.h"
#include "common/test_pki.h"

namespace bp::test {

// The TLS server certificate a server shows: mail-server.pem, issued by the
// test root CA (root.pem), or mail-other.pem, issued by a CA nothing trusts.
enum class MailCertificate { FromTestRoot, FromOtherCa };

class PrivatePostfix {
 public:
  // Why no instance can be started here, or "" when one can: not root (the
  // master runs as root), or Postfix not installed.
  static std::string unavailable();

  // Configures an instance in a temporary folder, starts its master and waits
  // (at most 30 s) until both ports greet; throws std::runtime_error, with
  // Postfix's log, when it does not. The TLS port offers STARTTLS with
  // `certificate`; the plain port offers no TLS.
  explicit PrivatePostfix(MailCertificate certificate = MailCertificate::FromTestRoot,
                          const TestPki& pki = TestPki::shared());
  ~PrivatePostfix();
  PrivatePostfix(const PrivatePostfix&) = delete;
  PrivatePostfix& operator=(const PrivatePostfix&) = delete;

  // Stops the master by its process id (SIGTERM; it passes it on to its
  // daemons) and waits until every process of the instance has ended.
  void stop();
  pid_t pid() const;

  int plainPort() const { return plainPort_; }
  int tlsPort() const { return tlsPort_; }
  // smtp://127.0.0.1:PORT
  std::string plainUrl() const;
  // smtp://localhost:PORT, the name the certificate is for
  std::string tlsUrl() const;
  // The CA file that verifies the FromTestRoot certificate (root.pem).
  std::string caFile() const { return caFile_; }

  // Paths of the messages delivered so far: those in the Maildir's new/,
  // then those in cur/, each sorted by name.
  std::vector<std::string> messages() const;
  // messages() once at least `count` are there, or when `seconds` have
  // passed (then fewer).
  std::vector<std::string> waitForMessages(std::size_t count, double seconds = 30) const;

  // The instance's folder and Postfix's log, for a failure's message.
  std::string folder() const { return dir_ / "postfix"; }
  std::string log() const;

 private:
  TempDir dir_;
  std::string caFile_;
  int plainPort_ = 0;
  int tlsPort_ = 0;
  std::unique_ptr<Child> master_;
};

// How fault-smtp answers (its --mode).
enum class SmtpMode {
  Good,           // every message accepted, each with a queue id of its own
  TempfailFirst,  // the first `times` messages answered 451 4.3.0, then Good
  Tempfail,       // every message answered 451 4.3.0
  RejectRcpt,     // RCPT TO `rejectedRecipient` answered 550 5.1.1, the rest Good
  DropData,       // connection closed in the middle of DATA (the first `times`, 0: always)
  Silent,         // connections never greeted, after the first `goodFirst`
  LateData,       // each message kept, its 250 sent `lateSeconds` after its end (the first `times`, 0: all)
};

// Where fault-smtp offers AUTH (its --auth-offered): always (and a login
// required), or only before STARTTLS, or only on the first connection (a
// message then taken without a login).
enum class AuthOffered { Always, BeforeStarttls, FirstConnection };

struct FaultSmtpOptions {
  SmtpMode mode = SmtpMode::Good;
  int times = 0;
  int goodFirst = 0;
  std::string rejectedRecipient;
  // AUTH PLAIN or LOGIN required with this user and the password in the file.
  std::string authUser;
  std::string authPasswordFile;
  AuthOffered authOffered = AuthOffered::Always;
  double lateSeconds = 0;
  // STARTTLS offered with this certificate (and AUTH only after it).
  std::optional<MailCertificate> tls;
  bool requireStarttls = false;
};

class FaultSmtp {
 public:
  // Why it cannot run here, or "": python3-aiosmtpd missing.
  static std::string unavailable();

  // Starts fault-smtp and waits (at most 10 s) until it listens; throws
  // std::runtime_error with its standard error when it does not.
  explicit FaultSmtp(const FaultSmtpOptions& options = {}, const TestPki& pki = TestPki::shared());
  FaultSmtp(const FaultSmtp&) = delete;
  FaultSmtp& operator=(const FaultSmtp&) = delete;

  int port() const { return port_; }
  // smtp://127.0.0.1:PORT
  std::string url() const;
  // smtp://localhost:PORT, the name the certificate is for
  std::string tlsUrl() const;
  pid_t pid() const { return child_->pid(); }
  // Stops it now (otherwise it is stopped when the object goes).
  void stop() { child_->terminate(); }

  // The accepted messages as the client sent them (.eml files), in the
  // order they were accepted.
  std::vector<std::string> received() const;
  // Its event log, one object a line ({"event": "connect"|"ehlo"|"starttls"|
  // "starttls-failed"|"auth"|"mail"|"rcpt"|"data"|"late-reply"|"drop"|
  // "silent"|"disconnect", "connection": N, ...}); only those named `event`
  // if given.
  std::vector<nlohmann::json> events(const std::string& event = "") const;

 private:
  TempDir dir_;
  std::unique_ptr<Child> child_;
  int port_ = 0;
};

// Each message file parsed by tests/tools/read-mail.py, one object a file:
// "headers" (the raw header lines), "from", "to", "date", "subject",
// "message_id", "mime_version", "content_type", "parts", "defects". The
// attachments' decoded bytes are written into `attachmentDir` (see
// read-mail.py for the whole shape). Throws std::runtime_error when the
// reader fails.
std::vector<nlohmann::json> readMessages(const std::vector<std::string>& files, const std::string& attachmentDir);

}  // namespace bp::test
