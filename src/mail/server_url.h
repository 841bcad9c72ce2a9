// The mail server as --mail names it: smtp://HOST[:PORT] (STARTTLS) or
// smtps://HOST[:PORT] (TLS from the start).
#pragma once
#include <optional>
#include <string>

namespace bp::mail {

struct ServerUrl {
  bool implicitTls = false;  // smtps
  std::string host;          // as given ("[::1]" keeps its brackets)
  int port = 0;              // 25 for smtp, 465 for smtps when none is given
  // The host is this machine (localhost, 127.0.0.0/8, [::1]): a relay on it
  // may be spoken to without TLS.
  bool loopback = false;

  // scheme://host:port
  std::string text() const;
};

// The URL taken apart; nullopt when it is none of the two forms (a path,
// credentials, a query or another scheme are refused too: the user and the
// password have options of their own).
std::optional<ServerUrl> parseServerUrl(const std::string& url);

}  // namespace bp::mail
