/*
 * Keeps one running row: the service that failed last, its latest error, and its failures since a
 * document was last done.
 */
#include "batch/service_streak.h"

#include "data/failure.h"

namespace bp::batch {

bool ServiceStreak::count(const Outcome& outcome) {
  if (outcome.status == Status::Written || outcome.status == Status::Printed) {
    failures_ = 0;
  } else if (!outcome.service.empty()) {
    // Another service starts a row of its own: failures of A, A, B count 1, 2, 1.
    failures_ = outcome.service == service_ ? failures_ + 1 : 1;
    service_ = outcome.service;
    lastError_ = outcome.error;
  }
  return failures_ >= kLimit;
}

std::string ServiceStreak::message() const {
  return "Stopped after " + std::to_string(failures_) + " failures in a row of " + service_ + ": " +
         data::failureMessageText(lastError_);
}

}  // namespace bp::batch
