// A message handed to the mail server by the run's rules: paced by the run's
// rate, a temporary failure tried again after growing pauses (at most
// kTries tries, each on a connection of its own), a permanent one given up
// at once, one that may have arrived never sent again.
#pragma once
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "mail/rate_gate.h"
#include "smtp/smtp_client.h"

namespace bp::smtp {

inline constexpr int kTries = 3;

struct DeliveryRules {
  mail::RateGate* gate = nullptr;               // the run's pace, or none
  const std::atomic<bool>* stopping = nullptr;  // no further try once set
};

// The pause before try `next` (from 2): the pauses grow, 1 s, then 3 s.
std::chrono::milliseconds pauseBefore(int next);

// Sends the message and returns the server's acceptance. Throws
// data::ServiceFailure (the service "the mail server at URL") when the
// server cannot be used or answered only with temporary failures,
// mail::MaybeDelivered (a ServiceFailure too, never tried again) when the
// message went whole and its reply did not come, and data::Failure when it
// refused the message for good, or when `beforeTheEnd` gave it up before
// its end (never tried again); each names `to`, the server and its last
// reply.
std::string deliver(SmtpClient& client, const std::string& shownServer, const std::string& from, const std::string& to,
                    std::string_view message, const DeliveryRules& rules, const BeforeTheEnd& beforeTheEnd = {});

// The service's name as a run reports it.
std::string serviceName(const std::string& shownServer);

}  // namespace bp::smtp
