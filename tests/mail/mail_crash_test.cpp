// A mailing run killed with everything it started (SIGKILL to its process
// group: the machine going down, a scheduler cancelling the job) and run
// again: every document reaches the Maildir, none is lost, and at most one a
// worker arrives twice, both times with the same Message-ID.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

#include "archive_files.h"
#include "mail_fixture.h"

namespace bp::test {
namespace {

using MailCrash = PostfixRun;

TEST_F(MailCrash, ARunKilledAndRunAgainMailsEveryDocumentAtMostOnceMoreAWorker) {
  const PrivatePostfix postfix;
  constexpr int kDocuments = 30, kWorkers = 2;
  std::vector<std::string> files;
  for (int i = 0; i < kDocuments; ++i)
    files.push_back(dataFile(i % 2 ? "certificate" : "confirmation", "bill" + std::to_string(i)));
  // Ten messages a second: the run is killed while it mails.
  std::vector<std::string> args{programPath(),
                                "--batch",
                                "--jobs",
                                std::to_string(kWorkers),
                                "--encrypt",
                                "--out",
                                dir_ / "out",
                                "--report",
                                dir_ / "first.jsonl",
                                "--mail",
                                postfix.plainUrl(),
                                "--mail-from",
                                kSender,
                                "--mail-to-field",
                                "17",
                                "--mail-rate",
                                "10"};
  args.insert(args.end(), files.begin(), files.end());
  {
    Child first(args, headlessEnvironment(dir_), "", dir_ / "first.err");
    ASSERT_TRUE(waitUntil([&] { return postfix.messages().size() >= 8; }, 60)) << readFile(dir_ / "first.err");
    ::kill(-first.pid(), SIGKILL);
    first.wait(30);
  }
  int left = 0;
  for (const std::string& file : files) left += fileExists(file);
  EXPECT_GT(left, 0) << "the run was killed before its end";

  const RunResult second = run({"--mail", postfix.plainUrl(), "--jobs", std::to_string(kWorkers)}, files);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  for (const std::string& file : files) EXPECT_FALSE(fileExists(file)) << file << " is mailed and gone";

  // Every message the server took, delivered: a second copy is taken before the run's end.
  ASSERT_GE(postfix.waitForMessages(kDocuments).size(), static_cast<std::size_t>(kDocuments)) << postfix.log();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::vector<nlohmann::json> messages = read(postfix.messages());
  const std::map<std::string, int> ids = messageIds(messages);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kDocuments)) << "every document, each with its own Message-ID";
  int again = 0;
  for (const auto& [id, count] : ids) again += count - 1;
  EXPECT_LE(again, kWorkers) << "at most one message a worker sent twice";
  std::set<std::string> recipients;
  for (const nlohmann::json& message : messages) recipients.insert(message["to"][0]["address"].get<std::string>());
  EXPECT_EQ(recipients.size(), 2u) << "the two samples' investors";
}

}  // namespace
}  // namespace bp::test
