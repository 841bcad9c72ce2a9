#include "batch/worker_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bp::batch {
namespace {

TEST(WorkerMessages, ARequestDecodesToWhatWasEncoded) {
  const struct {
    std::string path, output;
  } cases[] = {
      {"in/s29.txt", "out/s29.pdf"},
      {"in/s29.txt", ""},  // printed
      {"", ""},
      {"in/with space/\xd6\xd0\xce\xc4.txt", "out/\xd6\xd0\xce\xc4.pdf"},
  };
  for (const auto& c : cases) {
    const Request request = decodeRequest(encodeRequest(c.path, c.output));
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.output, c.output);
  }
}

TEST(WorkerMessages, ARequestWithoutASeparatorIsAPathToPrint) {
  const Request request = decodeRequest("in/s29.txt");
  EXPECT_EQ(request.path, "in/s29.txt");
  EXPECT_EQ(request.output, "");
}

TEST(WorkerMessages, TheRunsWordDecodesToWhatWasEncoded) {
  for (const std::uint64_t count : {0ull, 7ull, 18446744073709551615ull}) {
    for (const bool stops : {false, true}) {
      const std::optional<Recorded> word = decodeRecorded(encodeRecorded(count, stops));
      ASSERT_TRUE(word);
      EXPECT_EQ(word->count, count);
      EXPECT_EQ(word->runStops, stops);
    }
  }
}

TEST(WorkerMessages, AWordThatIsNoCountIsNone) {
  for (const char* message : {"", " stops", "stops 3", "-1", "18446744073709551616"})
    EXPECT_FALSE(decodeRecorded(message)) << message;
}

TEST(WorkerMessages, OnlyTheExactWordStops) {
  for (const char* message : {"3 stop", "3 stops now", "3stops", "3  stops"}) {
    const std::optional<Recorded> word = decodeRecorded(message);
    ASSERT_TRUE(word) << message;
    EXPECT_EQ(word->count, 3u);
    EXPECT_FALSE(word->runStops) << message;
  }
}

}  // namespace
}  // namespace bp::batch
