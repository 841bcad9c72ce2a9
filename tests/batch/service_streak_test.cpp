// When a run stops for an outside service: its failures in a row, over the
// outcomes as the run sees them.
#include "batch/service_streak.h"

#include <gtest/gtest.h>

#include <string>

namespace bp::batch {
namespace {

// 'A', 'B': a failure of that service; 'w': a document written; 'f': another
// failure; 'm': a missing file.
Outcome outcome(char c) {
  Outcome o;
  switch (c) {
    case 'w': o.status = Status::Written; break;
    case 'm': o.status = Status::Missing; break;
    case 'f': o.error = "Cannot open file x"; break;
    default: o.error = std::string("Cannot reach service ") + c; o.service = std::string("service ") + c;
  }
  return o;
}

TEST(ServiceStreak, StopsAfterFiveFailuresOfOneServiceInARowThatNoDocumentDoneBreaks) {
  struct Case {
    std::string outcomes;
    int stopsAt;  // the outcome that stops the run (from 0), -1: none
  };
  for (const Case& c : {Case{"AAAAA", 4}, Case{"AAAAwAAAA", -1}, Case{"AAfAmAA", 6}, Case{"AAAABAAAA", -1},
                        Case{"AAAABBBBB", 8}, Case{"wAAAAAw", 5}}) {
    ServiceStreak streak;
    int stopsAt = -1;
    for (std::size_t i = 0; i < c.outcomes.size() && stopsAt < 0; ++i)
      if (streak.count(outcome(c.outcomes[i]))) stopsAt = static_cast<int>(i);
    EXPECT_EQ(stopsAt, c.stopsAt) << c.outcomes;
  }
  ServiceStreak streak;
  for (int i = 0; i < 4; ++i) streak.count(outcome('A'));
  Outcome last = outcome('A');
  last.error = "Cannot time-stamp the signature at http://tsa/: Timeout was reached";
  ASSERT_TRUE(streak.count(last));
  EXPECT_EQ(streak.message(),
            "Stopped after 5 failures in a row of service A: Cannot time-stamp the signature at http://tsa/: Timeout "
            "was reached.");
}

}  // namespace
}  // namespace bp::batch
