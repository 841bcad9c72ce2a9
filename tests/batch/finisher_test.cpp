#include "batch/finisher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bp::batch {
namespace {

MadeFile madeFile(const std::string& path) {
  MadeFile file;
  file.path = path;
  return file;
}

// A slow finish, so that a hand that did not wait for the file before would show.
struct Finished {
  std::mutex mutex;
  std::vector<std::string> paths;
  std::thread::id thread;

  void add(const MadeFile& file) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::lock_guard<std::mutex> lock(mutex);
    paths.push_back(file.path);
    thread = std::this_thread::get_id();
  }
  std::size_t count() {
    const std::lock_guard<std::mutex> lock(mutex);
    return paths.size();
  }
};

TEST(Finisher, FinishesEveryFileInOrderOffTheCallersThreadAndHoldsAtMostOne) {
  Finished finished;
  const std::vector<std::string> paths = {"a.txt", "b.txt", "c.txt", "d.txt"};
  {
    Finisher finisher([&finished](MadeFile& file) { finished.add(file); });
    for (std::size_t i = 0; i < paths.size(); ++i) {
      finisher.hand(madeFile(paths[i]));
      // Every file before this one is finished by now.
      EXPECT_GE(finished.count(), i) << "when " << paths[i] << " was handed";
    }
  }  // the last one is finished before the finisher ends
  EXPECT_EQ(finished.paths, paths);
  EXPECT_NE(finished.thread, std::this_thread::get_id());
}

TEST(Finisher, EndsAtOnceWhenHandedNothing) {
  bool called = false;
  { Finisher finisher([&called](MadeFile&) { called = true; }); }
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace bp::batch
