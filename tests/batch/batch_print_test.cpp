// A printing batch on the tests' own CUPS scheduler: one job per document,
// named as the single job names it; a preview request is not printed.
#include <gtest/gtest.h>

#include "batch_fixture.h"
#include "common/private_cups.h"

namespace bp::test {
namespace {

TEST(BatchPrinting, OneJobPerDocumentOnTheNamedQueue) {
  PrivateCups cups;
  cups.addQueue("office");
  cups.addQueue("spare");
  cups.setDefault("spare");
  TempDir dir;
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : cups.clientEnvironment()) env[name] = value;

  BillFile certificate;
  certificate.kind = "2";
  BillFile preview = certificate;
  preview.mode = "1";
  writeFile(dir / "certificate.txt", certificate.bytes());
  writeFile(dir / "statement.txt", sampleBytes("statement"));
  writeFile(dir / "preview.txt", preview.bytes());

  const RunResult run = runBatch({"--printer", "office", "--report", dir / "r.jsonl", dir / "certificate.txt",
                                  dir / "statement.txt", dir / "preview.txt"},
                                 env);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const auto report = readReport(dir / "r.jsonl");
  EXPECT_EQ(report.at(dir / "certificate.txt")[0].status, "printed");
  EXPECT_EQ(report.at(dir / "statement.txt")[0].status, "printed");
  EXPECT_EQ(report.at(dir / "statement.txt")[0].pages, 2);
  EXPECT_EQ(report.at(dir / "preview.txt")[0].status, "preview-skipped");
  EXPECT_FALSE(fileExists(dir / "certificate.txt"));
  EXPECT_FALSE(fileExists(dir / "statement.txt"));
  EXPECT_TRUE(fileExists(dir / "preview.txt"));

  ASSERT_TRUE(waitUntil([&] { return cups.received("office").size() == 2; })) << "the queue did not get two jobs";
  std::multiset<std::string> titles;
  std::multiset<int> pages;
  for (const ReceivedJob& job : cups.received("office")) {
    titles.insert(job.title);
    pages.insert(pdfInfo(job.file).pages);
  }
  EXPECT_EQ(titles, (std::multiset<std::string>{"开放式基金 对账单", "开放式基金 对账单"}));
  EXPECT_EQ(pages, (std::multiset<int>{1, 2}));
  EXPECT_TRUE(cups.received("spare").empty());
}

TEST(BatchPrinting, AQueueThatIsNotThereFailsEveryDocumentAndKeepsItsFile) {
  PrivateCups cups;
  cups.addQueue("office");
  TempDir dir;
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : cups.clientEnvironment()) env[name] = value;
  BillFile certificate;
  writeFile(dir / "a.txt", certificate.bytes());
  writeFile(dir / "b.txt", certificate.bytes());

  const RunResult run = runBatch({"--printer", "nowhere", dir / "a.txt", dir / "b.txt"}, env);
  EXPECT_EQ(run.exitCode, 1);
  for (const std::string name : {"a.txt", "b.txt"}) {
    EXPECT_TRUE(fileExists(dir / name));
    EXPECT_NE(run.err.find("BillPrintZENLOR: " + dir / name + ": There is no printer named nowhere."), std::string::npos)
        << run.err;
  }
  EXPECT_TRUE(cups.received("office").empty());
}

}  // namespace
}  // namespace bp::test
