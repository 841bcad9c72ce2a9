#include "mail/rate_gate.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace bp::mail {

namespace {

std::int64_t monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

std::int64_t RateGate::takeTurn(NextTurn& next, std::int64_t now, std::int64_t spacing) {
  std::int64_t free = next.load();
  std::int64_t turn = 0;
  do {
    // A turn left unused while nobody sent is gone: no bursts after a pause.
    turn = std::max(free, now);
  } while (!next.compare_exchange_weak(free, turn + spacing));
  return turn;
}

void RateGate::pass() {
  const std::int64_t turn = takeTurn(next_, monotonicNow(), spacing_);
  const timespec at{static_cast<time_t>(turn / 1'000'000'000), static_cast<long>(turn % 1'000'000'000)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace bp::mail
