// The run's pace: each message gets the next free turn, spaced evenly, and a
// turn left unused while nobody sent is not saved up for a burst.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "mail/rate_gate.h"

namespace bp::mail {
namespace {

TEST(RateGate, SpacesTurnsAndSavesNoneUp) {
  RateGate::NextTurn next(0);
  constexpr std::int64_t spacing = 100;
  // Three asking at once: now, then one spacing later each.
  EXPECT_EQ(RateGate::takeTurn(next, 1000, spacing), 1000);
  EXPECT_EQ(RateGate::takeTurn(next, 1000, spacing), 1100);
  EXPECT_EQ(RateGate::takeTurn(next, 1050, spacing), 1200);
  // After a long pause the next one goes at once, the one after it waits again.
  EXPECT_EQ(RateGate::takeTurn(next, 5000, spacing), 5000);
  EXPECT_EQ(RateGate::takeTurn(next, 5001, spacing), 5100);
}

TEST(RateGate, GivesEveryTurnOnceAcrossThreads) {
  RateGate::NextTurn next(0);
  constexpr int kThreads = 4, kEach = 1000;
  std::vector<std::vector<std::int64_t>> turns(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) turns[t].push_back(RateGate::takeTurn(next, 0, 10));
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<std::int64_t> all;
  for (const auto& some : turns) all.insert(all.end(), some.begin(), some.end());
  std::sort(all.begin(), all.end());
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<std::int64_t>(i) * 10);
}

TEST(RateGate, PassWaitsForTheTurn) {
  RateGate::NextTurn next(0);
  RateGate gate(20, next);  // 50 ms apart
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) gate.pass();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace bp::mail
