// What the command line asks of a mailing run: the server, the sender, where
// each investor's address is found, and how the messages read.
#pragma once
#include <string>

namespace bp::mail {

// The mail server's password, when no file gives it; taken out of the
// environment once read.
inline constexpr const char* kPasswordVariable = "BILLPRINT_MAIL_PASSWORD";

// How long the client waits for each of the server's replies, unless
// --mail-timeout says otherwise, and the most it may say.
inline constexpr int kReplySeconds = 60;
inline constexpr int kLongestReplySeconds = 600;

struct MailOptions {
  std::string url;                   // --mail URL: smtp://HOST[:PORT] (STARTTLS) or smtps://HOST[:PORT]
  std::string caPath;                // --mail-ca FILE: the CA certificates of a private server
  std::string user;                  // --mail-user NAME: log in as NAME
  std::string passwordPath;          // --mail-password-file FILE: the password (first line)
  std::string from;                  // --mail-from ADDRESS
  std::string fromName;              // --mail-from-name TEXT: the sender's display name (UTF-8)
  int toField = 0;                   // --mail-to-field N: the header field with the investor's address
  std::string textPath;              // --mail-text FILE: the registrar's own text (UTF-8)
  std::string previewDir;            // --mail-preview DIR: DIR/NAME.eml instead of sending
  double rate = 0;                   // --mail-rate N: at most N messages a second in the run (0: no limit)
  int replySeconds = kReplySeconds;  // --mail-timeout SECONDS: the wait for each reply

  bool mails() const { return !url.empty(); }
  bool previews() const { return !previewDir.empty(); }
};

}  // namespace bp::mail
