// One connection to the mail server, kept open from message to message
// (libcurl's SMTP, loaded when first used): STARTTLS required unless the
// server is on this machine, or TLS from the start (smtps); the server's
// certificate verified; a login when a user is named, made on every
// connection that sends. Each transaction's outcome is the server's own last
// reply, or libcurl's reason where the server gave none. A connection that
// failed is never used again: a reply it still owes cannot be read as the
// reply to a later command.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/secret.h"
#include "mail/mail_options.h"
#include "mail/server_url.h"

namespace bp::smtp {

struct ServerSettings {
  mail::ServerUrl server;
  std::string caPath;  // "" for the system's authorities only
  std::string user;    // "" for no login
  const data::Secret* password = nullptr;
  std::string heloDomain;                   // the name the client gives in EHLO
  long replySeconds = mail::kReplySeconds;  // the wait for each of the server's replies
};

enum class Verdict {
  Accepted,    // the server took the message (2xx)
  Temporary,   // 4xx, or no answer: a refused, dropped or timed-out connection
  Permanent,   // 5xx: the server will not take this message
  Unusable,    // the server cannot be used at all: TLS, its certificate, the login
  Unanswered,  // the message went whole and its reply did not come in time: the server may have it
  Withheld,    // its end was held back (BeforeTheEnd said no): the server keeps nothing of it
};

// Asked once every byte of the message has gone to the server, before the
// end of the data goes: true lets the message end (and the server take it),
// false gives it up unended. It may wait.
using BeforeTheEnd = std::function<bool()>;

struct Reply {
  Verdict verdict = Verdict::Temporary;
  std::string text;  // "250 2.0.0 Ok: queued as 4XbQ1", "Connection refused", ...
};

inline constexpr long kConnectSeconds = 10;
// libcurl's upload buffer (its largest): a message of the usual size is read,
// looked through for lines that begin with a dot and handed to the connection
// in one piece, not in pieces of 64 KB.
inline constexpr long kUploadBufferBytes = 2L * 1024 * 1024;

class SmtpClient {
 public:
  // What the server said in a transaction: its replies' last lines, and
  // whether the connection being made logged in (a 235 reply after its last
  // 220, the greeting or STARTTLS's go-ahead).
  struct Heard {
    std::vector<std::string> replies;
    bool loggedIn = false;
  };

  // Throws data::Failure "libcurl cannot be loaded: ..." when libcurl cannot be.
  explicit SmtpClient(ServerSettings settings);
  ~SmtpClient();
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  // One message from `from` to `to`. With a user named, a connection that
  // did not log in sends nothing (not even MAIL FROM): the reply is Unusable.
  // With `beforeTheEnd`, the message's end waits for its word.
  Reply send(const std::string& from, const std::string& to, std::string_view message,
             const BeforeTheEnd& beforeTheEnd = {});
  // Connects, makes the connection private and logs in, without a message.
  // With a user named, a server that does not take the login (libcurl would
  // send without one when none is offered) is unusable.
  Reply check();

 private:
  // libcurl's call once the connection is made or taken again, before the
  // message's first command: whether it may begin.
  static int onPrereq(void* into, char*, char*, int, int);
  bool prepare(void* handle, std::string& errorBuffer);
  Reply outcomeOf(void* handle, int result, const std::string& errorBuffer, bool messageWent) const;
  Reply noLogin() const;
  void dropConnection();

  ServerSettings settings_;
  std::string url_;
  void* curl_ = nullptr;        // the handle that keeps the connection
  void* performing_ = nullptr;  // the handle of the transaction under way
  Heard heard_;
  bool connectionLoggedIn_ = false;  // the kept connection logged in when it was made
  bool stoppedForLogin_ = false;     // the last transaction was stopped before MAIL FROM
};

}  // namespace bp::smtp
