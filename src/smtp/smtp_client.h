// One connection to the mail server, kept open from message to message
// (libcurl's SMTP, loaded when first used): STARTTLS required unless the
// server is on this machine, or TLS from the start (smtps); the server's
// certificate verified; a login when a user is named. Each transaction's
// outcome is the server's own last reply, or libcurl's reason where the
// server gave none.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/secret.h"
#include "mail/server_url.h"

namespace bp::smtp {

struct ServerSettings {
  mail::ServerUrl server;
  std::string caPath;             // "" for the system's authorities only
  std::string user;               // "" for no login
  const data::Secret* password = nullptr;
  std::string heloDomain;         // the name the client gives in EHLO
};

enum class Verdict {
  Accepted,   // the server took the message (2xx)
  Temporary,  // 4xx, or no answer: a refused, dropped or timed-out connection
  Permanent,  // 5xx: the server will not take this message
  Unusable,   // the server cannot be used at all: TLS, its certificate, the login
};

struct Reply {
  Verdict verdict = Verdict::Temporary;
  std::string text;  // "250 2.0.0 Ok: queued as 4XbQ1", "Connection refused", ...
};

inline constexpr long kConnectSeconds = 10;
inline constexpr long kReplySeconds = 60;

class SmtpClient {
 public:
  // What the server said in a transaction: its replies' last lines, and
  // whether its greeting offered a login (an AUTH line in its EHLO reply).
  struct Heard {
    std::vector<std::string> replies;
    bool loginOffered = false;
  };

  // Throws data::Failure "libcurl cannot be loaded: ..." when libcurl cannot be.
  explicit SmtpClient(ServerSettings settings);
  ~SmtpClient();
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  // One message from `from` to `to`.
  Reply send(const std::string& from, const std::string& to, std::string_view message);
  // Connects, makes the connection private and logs in, without a message.
  // With a user named, a server that offers no login is unusable: libcurl
  // would send without one.
  Reply check();

 private:
  bool prepare(void* curl, std::string& errorBuffer);
  Reply outcomeOf(void* curl, int code, const std::string& errorBuffer) const;

  ServerSettings settings_;
  std::string url_;
  void* curl_ = nullptr;  // the handle that keeps the connection
  Heard heard_;
};

}  // namespace bp::smtp
