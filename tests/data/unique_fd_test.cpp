#include "data/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace bp::data {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

TEST(UniqueFd, ClosesWhatItHoldsWhenItEnds) {
  int fd = -1;
  {
    const UniqueFd held(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    fd = held.get();
    ASSERT_TRUE(held.valid());
    EXPECT_TRUE(isOpen(fd));
  }
  EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFd, AMoveHandsTheDescriptorOnAndReleaseLetsItGo) {
  UniqueFd first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int fd = first.get();
  UniqueFd second(std::move(first));
  EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move): a moved-from UniqueFd holds no descriptor
  EXPECT_EQ(second.get(), fd);
  UniqueFd third;
  third = std::move(second);
  EXPECT_EQ(third.get(), fd);
  EXPECT_TRUE(isOpen(fd));
  const int released = third.release();
  EXPECT_FALSE(third.valid());
  third.reset();
  EXPECT_TRUE(isOpen(released));  // released: no longer the owner's to close
  ::close(released);
}

TEST(UniqueFd, ResetClosesTheOldOneAndKeepsErrno) {
  UniqueFd held(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int old = held.get();
  errno = ENOSPC;
  held.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(errno, ENOSPC);
  ASSERT_NE(held.get(), old);  // opened while the old one was still open
  EXPECT_TRUE(isOpen(held.get()));
  EXPECT_FALSE(isOpen(old));
}

TEST(Pipe, CarriesBytesWithBothEndsClosedOnExec) {
  Pipe pipe;
  ASSERT_TRUE(pipe.open());
  for (const int fd : {pipe.read.get(), pipe.write.get()}) EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(::fcntl(pipe.read.get(), F_GETFL) & O_NONBLOCK, 0);
  ASSERT_EQ(::write(pipe.write.get(), "ab", 2), 2);
  pipe.write.reset();  // the reader sees the end
  char bytes[4];
  EXPECT_EQ(::read(pipe.read.get(), bytes, sizeof bytes), 2);
  EXPECT_EQ(::read(pipe.read.get(), bytes, sizeof bytes), 0);
}

TEST(Pipe, TakesFurtherFlags) {
  Pipe pipe;
  ASSERT_TRUE(pipe.open(O_NONBLOCK));
  char byte;
  EXPECT_EQ(::read(pipe.read.get(), &byte, 1), -1);
  EXPECT_EQ(errno, EAGAIN);
}

TEST(Pipe, AFailedOpenLeavesBothEndsClosed) {
  Pipe pipe;
  ASSERT_TRUE(pipe.open());
  const int read = pipe.read.get();
  EXPECT_FALSE(pipe.open(-1 & ~O_CLOEXEC));  // flags the system rejects
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(pipe.read.valid());
  EXPECT_FALSE(pipe.write.valid());
  EXPECT_FALSE(isOpen(read));
}

}  // namespace
}  // namespace bp::data
