#include "batch/frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "data/unique_fd.h"
#include "data/write_all.h"

namespace bp::batch {
namespace {

TEST(FrameReader, TakesEveryMessageOfOneReadAndWaitsForOneThatIsCut) {
  data::Pipe pipe;
  ASSERT_TRUE(pipe.open());
  const std::vector<std::string> messages = {"first", "", std::string("with\0nul", 8)};
  std::string bytes;
  for (const std::string& message : messages) appendFrame(bytes, message);
  std::string cut;
  appendFrame(cut, "the last one");
  bytes += cut.substr(0, 6);
  ASSERT_TRUE(data::writeAll(pipe.write.get(), bytes));

  FrameReader reader(pipe.read.get());
  ASSERT_TRUE(reader.fill());
  std::vector<std::string> taken;
  for (std::string message; reader.take(message);) taken.push_back(message);
  EXPECT_EQ(taken, messages);
  EXPECT_FALSE(reader.holdsMessage());

  // next() reads on until the message is whole.
  std::thread rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    data::writeAll(pipe.write.get(), cut.substr(6));
  });
  std::string message;
  EXPECT_TRUE(reader.next(message));
  rest.join();
  EXPECT_EQ(message, "the last one");
  pipe.write.reset();
  EXPECT_FALSE(reader.next(message));  // the end of the pipe
}

TEST(FrameReader, ALengthBeyondAnyMessageIsBroken) {
  data::Pipe pipe;
  ASSERT_TRUE(pipe.open());
  const std::uint32_t huge = 0xFFFFFFFFu;
  ASSERT_TRUE(data::writeAll(pipe.write.get(), std::string(reinterpret_cast<const char*>(&huge), sizeof huge) + "abc"));
  FrameReader reader(pipe.read.get());
  std::string message;
  EXPECT_FALSE(reader.next(message));
  EXPECT_TRUE(reader.broken());
}

}  // namespace
}  // namespace bp::batch
