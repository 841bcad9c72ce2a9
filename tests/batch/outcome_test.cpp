// An outcome crosses the pipe from a worker to the run whole: the run deletes
// the data file by the identity the worker loaded, and counts the failures of
// an outside service by its name.
#include "batch/outcome.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/failure.h"

namespace bp::batch {
namespace {

TEST(Outcome, CrossesThePipeWithItsServiceAndTheIdentityOfTheFileLoaded) {
  Outcome written;
  written.status = Status::Written;
  written.kind = "1";
  written.pages = 3;
  written.output = "out/a.pdf";
  written.isSigned = true;
  written.milliseconds = 42;
  written.deleteWhenRecorded = true;
  // Identities as large as their types hold, and a time before 1970.
  written.loaded = data::FileIdentity{std::numeric_limits<dev_t>::max(), std::numeric_limits<ino_t>::max(),
                                      std::numeric_limits<off_t>::max(), timespec{-86400, 999999999}};
  Outcome failed = failedWith(data::ServiceFailure("the time-stamping authority at http://127.0.0.1:1/",
                                                   "Cannot time-stamp the signature at http://127.0.0.1:1/: x"));
  Outcome changed = written;
  changed.loaded.reset();  // it changed while it was read
  Outcome mailed = written;
  mailed.mailAsked = mailed.mailed = true;
  mailed.mailReply = "250 2.0.0 Ok: queued as 4XbQ1";
  Outcome unsure = failed;  // the server may have it
  unsure.mailAsked = unsure.mailUncertain = true;

  for (const Outcome& sent : {written, failed, changed, mailed, unsure}) {
    const Outcome got = decodeOutcome(encodeOutcome(sent));
    EXPECT_EQ(got.status, sent.status);
    EXPECT_EQ(got.kind, sent.kind);
    EXPECT_EQ(got.pages, sent.pages);
    EXPECT_EQ(got.output, sent.output);
    EXPECT_EQ(got.error, sent.error);
    EXPECT_EQ(got.isSigned, sent.isSigned);
    EXPECT_EQ(got.milliseconds, sent.milliseconds);
    EXPECT_EQ(got.service, sent.service);
    EXPECT_EQ(got.deleteWhenRecorded, sent.deleteWhenRecorded);
    EXPECT_EQ(got.mailAsked, sent.mailAsked);
    EXPECT_EQ(got.mailed, sent.mailed);
    EXPECT_EQ(got.mailReply, sent.mailReply);
    EXPECT_EQ(got.mailUncertain, sent.mailUncertain);
    EXPECT_EQ(got.loaded.has_value(), sent.loaded.has_value());
    if (got.loaded && sent.loaded) {
      EXPECT_TRUE(*got.loaded == *sent.loaded);
    }
  }
  EXPECT_EQ(failed.service, "the time-stamping authority at http://127.0.0.1:1/");
  EXPECT_EQ(failedWith(data::Failure("Cannot open file a")).service, "");
}

// A kind or an error may quote a data file's GB bytes, which are no UTF-8;
// bytes that are no outcome (a worker that broke off) make a failure.
TEST(Outcome, KeepsTheBytesOfItsTextsAndAnUnreadableOneIsAFailure) {
  Outcome read = failedWith(std::string("Unknown document kind \xBD\xBB\xD2\xD7 in line 1"));
  read.kind = "\xBD\xBB\xD2\xD7\xFF";
  read.milliseconds = 5000000000L;
  const Outcome got = decodeOutcome(encodeOutcome(read));
  EXPECT_EQ(got.status, Status::Failed);
  EXPECT_EQ(got.error, read.error);
  EXPECT_EQ(got.kind, read.kind);
  EXPECT_EQ(got.milliseconds, read.milliseconds);

  Outcome written;
  written.status = Status::Written;
  const std::string whole = encodeOutcome(written);
  for (const std::string& broken : {std::string(), std::string("xyz"), whole.substr(0, whole.size() / 2)}) {
    const Outcome unreadable = decodeOutcome(broken);
    EXPECT_EQ(unreadable.status, Status::Failed);
    EXPECT_EQ(unreadable.error, "The worker process answered with an unreadable outcome");
  }
}

}  // namespace
}  // namespace bp::batch
