#include "batch/finisher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bp::batch {
namespace {

MadeFile madeFile(int number) {
  MadeFile file;
  file.path = std::to_string(number);
  return file;
}

// The groups a finisher finished, and on which thread.
struct Groups {
  std::mutex mutex;
  std::vector<std::vector<std::string>> paths;
  std::thread::id thread;

  Finisher::FinishGroup recorder() {
    return [this](std::vector<MadeFile>& files) {
      const std::lock_guard<std::mutex> lock(mutex);
      paths.emplace_back();
      for (const MadeFile& file : files) paths.back().push_back(file.path);
      thread = std::this_thread::get_id();
    };
  }
  std::size_t fileCount() {
    const std::lock_guard<std::mutex> lock(mutex);
    std::size_t count = 0;
    for (const auto& group : paths) count += group.size();
    return count;
  }
};

std::vector<std::string> numbers(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(std::to_string(i));
  return out;
}

TEST(Finisher, FinishesFullGroupsInOrderOffTheCallersThreadAndTheRestAtTheEnd) {
  Groups groups;
  const int group = static_cast<int>(Finisher::kGroup);
  {
    Finisher finisher(groups.recorder());
    for (int i = 0; i < 2 * group + 3; ++i) finisher.hand(madeFile(i));
  }  // the last, short group is finished before the finisher ends
  const std::vector<std::vector<std::string>> expected = {numbers(0, group), numbers(group, 2 * group),
                                                          numbers(2 * group, 2 * group + 3)};
  EXPECT_EQ(groups.paths, expected);
  EXPECT_NE(groups.thread, std::this_thread::get_id());
}

TEST(Finisher, GoNowFinishesWhatItHoldsWithoutWaitingForAWholeGroup) {
  Groups groups;
  Finisher finisher(groups.recorder());
  for (int i = 0; i < 3; ++i) finisher.hand(madeFile(i));
  finisher.goNow();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (groups.fileCount() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::lock_guard<std::mutex> lock(groups.mutex);
  EXPECT_EQ(groups.paths, std::vector<std::vector<std::string>>{numbers(0, 3)});
}

// What the worker does before it begins another file after a failure of an
// outside service: the files it holds are finished (and their outcomes
// answered for) when finishAll returns, also those of a second group.
TEST(Finisher, FinishAllReturnsOnceEveryFileHeldIsFinished) {
  Groups groups;
  const int group = static_cast<int>(Finisher::kGroup);
  Finisher finisher([&](std::vector<MadeFile>& files) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a group that waits on the disk
    groups.recorder()(files);
  });
  for (int i = 0; i < group + 2; ++i) finisher.hand(madeFile(i));
  finisher.finishAll();
  const std::lock_guard<std::mutex> lock(groups.mutex);
  EXPECT_EQ(groups.paths, (std::vector<std::vector<std::string>>{numbers(0, group), numbers(group, group + 2)}));
}

TEST(Finisher, EndsAtOnceWhenHandedNothing) {
  Groups groups;
  { Finisher finisher(groups.recorder()); }
  EXPECT_TRUE(groups.paths.empty());
}

}  // namespace
}  // namespace bp::batch
