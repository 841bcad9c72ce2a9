// At most so many messages a second for a whole run, whichever of its
// processes sends them: each message takes the next free turn from a clock
// time that the processes share, and waits for it.
#pragma once
#include <atomic>
#include <cstdint>

namespace bp::mail {

class RateGate {
 public:
  // The shared time of the next free turn (nanoseconds of the monotonic
  // clock), in memory that every process of the run maps.
  using NextTurn = std::atomic<std::int64_t>;
  static_assert(NextTurn::is_always_lock_free, "shared between processes");

  // `perSecond` > 0.
  RateGate(double perSecond, NextTurn& next) : spacing_(static_cast<std::int64_t>(1e9 / perSecond)), next_(next) {}

  // Takes the next turn and waits until it has come.
  void pass();

  // The turn a message asking at `now` gets, the next free turn moved on
  // past it: the whole rule, without the waiting.
  static std::int64_t takeTurn(NextTurn& next, std::int64_t now, std::int64_t spacing);

 private:
  std::int64_t spacing_;
  NextTurn& next_;
};

}  // namespace bp::mail
