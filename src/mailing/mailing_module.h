// Mailing, reached through a module of the program's own that a run loads
// when it mails: the module holds GMime (and GLib's and GPGME's libraries
// with it), the SMTP client and OpenSSL's digests, none of which a job that
// does not mail should start.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/secret.h"
#include "mail/letter.h"
#include "mail/mail_options.h"
#include "mail/rate_gate.h"

namespace bp::mailing {

// What became of a message.
struct Sent {
  bool previewed = false;  // written to the preview folder, not sent
  std::string text;        // the server's acceptance ("250 2.0.0 Ok: queued as ..."), or the preview file
};

// One worker's way to the mail server, its connection kept from message to
// message.
class Mailer {
 public:
  virtual ~Mailer() = default;
  // Mails `message` (composeMessage's, for `letter`); `name` names the
  // preview file (NAME.eml). Throws data::ServiceFailure when the server
  // cannot be used or keeps failing, mail::MaybeDelivered (a ServiceFailure)
  // when the server may have the message but did not say so in time,
  // data::Failure when it refuses the message. `beforeTheEnd`, when given,
  // is asked before the message is complete (the server has it only once its
  // end has gone, a preview file only once it is in place): false gives the
  // message up, with a data::Failure, and it may wait.
  virtual Sent mail(const mail::Letter& letter, const std::string& message, const std::string& name,
                    const std::function<bool()>& beforeTheEnd) = 0;
};

// What a worker's mailer is made of.
struct MailerSetup {
  mail::MailOptions options;
  const data::Secret* password = nullptr;
  mail::RateGate::NextTurn* nextTurn = nullptr;  // the run's shared pace; nullptr: no limit
  const std::atomic<bool>* stopping = nullptr;   // set when the run stops: no further try
};

// The module's entry points.
struct MailingModule {
  // Connects to the server once, as a run does before it begins: TLS, the
  // server's certificate, the login. Throws data::Failure (data::ServiceFailure
  // when the server does not answer) "Cannot send mail through URL: REASON".
  void (*checkServer)(const mail::MailOptions& options, const data::Secret& password);
  std::unique_ptr<Mailer> (*openMailer)(const MailerSetup& setup);
  // The whole message of the letter with the PDF's bytes, as it goes to the
  // server, dated now: made while the worker's last message is on its way.
  std::string (*composeMessage)(const mail::Letter& letter, const mail::MailOptions& options, std::string_view pdf);
  // The SHA-256 of `bytes`, its first 16 bytes in hexadecimal.
  std::string (*fingerprint)(const std::string& bytes);
};

// The module, loaded on first use and kept. Throws data::Failure "The
// mailing module cannot be loaded: REASON".
const MailingModule& module();

inline constexpr const char* kModuleEntry = "billprintzenlor_mailing_module";

}  // namespace bp::mailing
