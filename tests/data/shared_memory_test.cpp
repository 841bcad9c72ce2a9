#include "data/shared_memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "data/failure.h"

namespace bp::data {
namespace {

TEST(SharedAtomics, StartAtZeroEachOnALineOfItsOwn) {
  const SharedAtomics<std::uint64_t> counters(3, "the counters");
  ASSERT_EQ(counters.size(), 3u);
  for (std::size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(counters[i].load(), 0u);
  const auto at = [&](std::size_t i) { return reinterpret_cast<std::uintptr_t>(&counters[i]); };
  EXPECT_EQ(at(1) - at(0), 64u);
  EXPECT_EQ(at(2) - at(1), 64u);
  EXPECT_EQ(at(0) % 64, 0u);
}

TEST(SharedAtomics, WhatAForkedProcessWritesTheParentReads) {
  const SharedAtomics<std::int64_t> shared(2, "the counters");
  shared[0] = 5;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    shared[1].fetch_add(shared[0].load() + 2);
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(shared[1].load(), 7);
}

TEST(SharedAtomics, MovedTheyStayShared) {
  SharedAtomics<std::uint64_t> first(1, "the counters");
  std::atomic<std::uint64_t>* counter = &first[0];
  SharedAtomics<std::uint64_t> second(std::move(first));
  EXPECT_EQ(&second[0], counter);
  second[0] = 9;
  EXPECT_EQ(counter->load(), 9u);
}

// The one failure rule: no shared memory is a Failure naming what was to be
// shared, with the system's reason.
TEST(SharedMemory, NoneGivenIsAFailureWithTheReason) {
  try {
    const SharedAtomics<std::uint64_t> none(0, "the mail rate");
    FAIL() << "no failure";
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "Cannot share the mail rate: Invalid argument");
  }
}

}  // namespace
}  // namespace bp::data
