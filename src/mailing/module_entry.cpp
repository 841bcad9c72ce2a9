// The mailing module's one exported name: the table of its entry points.
#include <openssl/evp.h>

#include <ctime>

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "mail/address.h"
#include "mailing/mailing_module.h"
#include "mime/mime_message.h"
#include "smtp/delivery.h"

namespace bp::mailing {

namespace {

smtp::ServerSettings settingsOf(const mail::MailOptions& options, const data::Secret* password) {
  smtp::ServerSettings settings;
  settings.server = *mail::parseServerUrl(options.url);  // the command line took it
  settings.caPath = options.caPath;
  settings.user = options.user;
  settings.password = password;
  settings.heloDomain = std::string(mail::domainOf(options.from));
  settings.replySeconds = options.replySeconds;
  return settings;
}

std::string composeMessage(const mail::Letter& letter, const mail::MailOptions& options, std::string_view pdf) {
  return mime::messageBytes(letter, {options.from, options.fromName}, pdf, std::time(nullptr));
}

class ServerMailer : public Mailer {
 public:
  explicit ServerMailer(const MailerSetup& setup)
      : options_(setup.options), client_(settingsOf(setup.options, setup.password)) {
    shownServer_ = mail::parseServerUrl(options_.url)->text();
    if (setup.nextTurn) gate_.emplace(options_.rate, *setup.nextTurn);
    rules_.gate = gate_ ? &*gate_ : nullptr;
    rules_.stopping = setup.stopping;
  }

  Sent mail(const mail::Letter& letter, const std::string& message, const std::string&,
            const std::function<bool()>& beforeTheEnd) override {
    return {false, smtp::deliver(client_, shownServer_, options_.from, letter.to, message, rules_, beforeTheEnd)};
  }

 private:
  mail::MailOptions options_;
  smtp::SmtpClient client_;
  std::string shownServer_;
  std::optional<mail::RateGate> gate_;
  smtp::DeliveryRules rules_;
};

// The messages written to the preview folder, as they would be sent.
class PreviewMailer : public Mailer {
 public:
  explicit PreviewMailer(const MailerSetup& setup) : options_(setup.options) {}

  Sent mail(const mail::Letter&, const std::string& message, const std::string& name,
            const std::function<bool()>& beforeTheEnd) override {
    const std::string path = options_.previewDir + "/" + name + ".eml";
    data::PlacedFile file(path);
    const auto cannotWrite = [&] {
      return data::Failure(data::withSystemReason("Cannot write the message preview " + path, file.error()));
    };
    if (!file.isOpen() || !file.write(message) || !file.complete()) throw cannotWrite();
    if (beforeTheEnd && !beforeTheEnd()) throw data::Failure("The message preview " + path + " was given up");
    if (!file.placeDurably()) throw cannotWrite();
    return {true, path};
  }

 private:
  mail::MailOptions options_;
};

void checkServer(const mail::MailOptions& options, const data::Secret& password) {
  smtp::SmtpClient client(settingsOf(options, &password));
  const smtp::Reply reply = client.check();
  if (reply.verdict == smtp::Verdict::Accepted) return;
  const std::string shown = mail::parseServerUrl(options.url)->text();
  const std::string message = "Cannot send mail through " + shown + ": " + reply.text;
  if (reply.verdict == smtp::Verdict::Temporary) throw data::ServiceFailure(smtp::serviceName(shown), message);
  throw data::Failure(message);
}

std::unique_ptr<Mailer> openMailer(const MailerSetup& setup) {
  if (setup.options.previews()) return std::make_unique<PreviewMailer>(setup);
  return std::make_unique<ServerMailer>(setup);
}

std::string fingerprint(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw data::Failure("The data file's fingerprint cannot be taken");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < 16 && i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

const MailingModule kModule{checkServer, openMailer, composeMessage, fingerprint};

}  // namespace

}  // namespace bp::mailing

extern "C" __attribute__((visibility("default"))) const bp::mailing::MailingModule* billprintzenlor_mailing_module() {
  return &bp::mailing::kModule;
}
