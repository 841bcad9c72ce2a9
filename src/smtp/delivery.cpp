#include "smtp/delivery.h"

#include <thread>

#include "data/failure.h"
#include "mail/maybe_delivered.h"

namespace bp::smtp {

std::chrono::milliseconds pauseBefore(int next) { return std::chrono::milliseconds(next <= 2 ? 1000 : 3000); }

std::string serviceName(const std::string& shownServer) { return "the mail server at " + shownServer; }

std::string deliver(SmtpClient& client, const std::string& shownServer, const std::string& from, const std::string& to,
                    std::string_view message, const DeliveryRules& rules, const BeforeTheEnd& beforeTheEnd) {
  const std::string cannot = "Cannot mail the document to " + to + " through " + shownServer;
  Reply reply;
  int tries = 0;
  while (true) {
    if (rules.gate) rules.gate->pass();
    reply = client.send(from, to, message, beforeTheEnd);
    ++tries;
    if (reply.verdict == Verdict::Accepted) return reply.text;
    if (reply.verdict == Verdict::Permanent || reply.verdict == Verdict::Withheld)
      throw data::Failure(cannot + ": " + reply.text);
    if (reply.verdict == Verdict::Unusable)
      throw data::ServiceFailure(serviceName(shownServer), cannot + ": " + reply.text);
    if (reply.verdict == Verdict::Unanswered)
      throw mail::MaybeDelivered(serviceName(shownServer),
                                 "Cannot tell whether the document to " + to + " was mailed through " + shownServer +
                                     ": " + reply.text + "; the next run mails it again, with the same Message-ID");
    if (tries >= kTries || (rules.stopping && *rules.stopping)) break;
    std::this_thread::sleep_for(pauseBefore(tries + 1));
  }
  throw data::ServiceFailure(serviceName(shownServer), cannot + " after " + std::to_string(tries) +
                                                           (tries == 1 ? " try: " : " tries: ") + reply.text);
}

}  // namespace bp::smtp
