// Runs that end early or overlap: an interrupted run and the run that does the
// rest, a worker that dies on a document (with documents made and not yet
// finished), two runs over one list at once, and a list shared out by GNU
// Parallel.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "batch_fixture.h"

namespace bp::test {
namespace {

// Data files for a run: `count` certificates and statements, and their list.
std::vector<std::string> makeFiles(const TempDir& dir, int count, const std::string& longBytes = "") {
  std::vector<std::string> paths;
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir / ("bill" + std::to_string(i) + ".txt");
    BillFile file;
    file.kind = i % 2 ? "1" : "2";
    writeFile(path, !longBytes.empty() ? longBytes : file.bytes());
    paths.push_back(path);
    list += path + "\n";
  }
  writeFile(dir / "list", list);
  return paths;
}

// Paths written, counted over the reports.
std::map<std::string, int> writtenCounts(const std::vector<std::string>& reports) {
  std::map<std::string, int> written;
  for (const std::string& report : reports)
    for (const auto& [path, lines] : readReport(report))
      for (const ReportLine& line : lines)
        if (line.status == "written") ++written[path];
  return written;
}

// Every PDF in the folder is whole (poppler reads it); no temporary file is left.
void expectOnlyWholePdfs(const std::string& folder) {
  for (const std::string& name : filesIn(folder)) {
    EXPECT_EQ(std::filesystem::path(name).extension(), ".pdf") << name;
    EXPECT_GE(pdfInfo(folder + "/" + name).pages, 1) << name;
  }
}

TEST(BatchRuns, AnInterruptedRunLeavesNoPartialPdfAndTheNextDoesTheRest) {
  TempDir dir;
  // Long statements, so that the interrupt meets documents in progress and
  // files not yet taken up.
  const std::vector<std::string> paths = makeFiles(dir, 24, longStatement(40));
  const std::vector<std::string> args{"--batch", "--from", dir / "list", "--out", dir / "out", "--jobs", "2"};
  std::vector<std::string> first{programPath()};
  first.insert(first.end(), args.begin(), args.end());
  first.insert(first.end(), {"--report", dir / "first.jsonl"});
  Child run(first, headlessEnvironment(dir), dir / "first.out", dir / "first.err");
  // A sanitizer build on a busy machine takes tens of seconds for the first
  // long statement; the wait is for that event, not a measure of speed.
  ASSERT_TRUE(
      waitUntil([&] { return fileExists(dir / "first.jsonl") && !readFile(dir / "first.jsonl").empty(); }, 300));
  ::kill(run.pid(), SIGINT);
  EXPECT_EQ(run.wait(600), 1);
  const std::string err = readFile(dir / "first.err");
  EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
  expectOnlyWholePdfs(dir / "out");
  const auto firstWritten = writtenCounts({dir / "first.jsonl"});
  EXPECT_LT(firstWritten.size(), paths.size()) << "the interrupt came too late to test anything";
  // The summary counts the documents done against the whole list.
  EXPECT_NE(err.find("BillPrintZENLOR: " + std::to_string(firstWritten.size()) + " of 24 data files"), std::string::npos)
      << err;

  std::vector<std::string> second(args.begin() + 1, args.end());
  second.insert(second.end(), {"--report", dir / "second.jsonl"});
  const RunResult rest = runBatch(second, headlessEnvironment(dir));
  EXPECT_EQ(rest.exitCode, 0) << rest.err;  // the first run's files are missing now: no failure
  const auto written = writtenCounts({dir / "first.jsonl", dir / "second.jsonl"});
  EXPECT_EQ(written.size(), paths.size());
  for (const std::string& path : paths) {
    EXPECT_EQ(written.contains(path) ? written.at(path) : 0, 1) << path;
    EXPECT_FALSE(fileExists(path)) << path;
  }
  for (const auto& [path, lines] : readReport(dir / "second.jsonl"))
    EXPECT_EQ(lines[0].status, firstWritten.contains(path) ? "missing" : "written") << path;
  EXPECT_EQ(filesIn(dir / "out").size(), paths.size());
  expectOnlyWholePdfs(dir / "out");
}

TEST(BatchRuns, AWorkerThatDiesFailsItsDocumentOnlyAndTheRunGoesOn) {
  TempDir dir;
  writeFile(dir / "long.txt", longStatement(2000));
  writeFile(dir / "short.txt", BillFile().bytes());
  Child run({programPath(), "--batch", "--jobs", "1", "--out", dir / "out", "--report", dir / "r.jsonl",
             dir / "long.txt", dir / "short.txt"},
            headlessEnvironment(dir), dir / "out.txt", dir / "err.txt");
  // The long statement is handed to the first worker as it starts; that
  // worker is killed while it sets up or lays the statement out. (SIGKILL:
  // a sanitizer build would catch a SIGSEGV and end the worker itself.)
  std::vector<pid_t> workers;
  ASSERT_TRUE(waitUntil([&] { return !(workers = childrenOf(run.pid())).empty(); }, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(workers[0], SIGKILL);
  EXPECT_EQ(run.wait(600), 1);

  const auto report = readReport(dir / "r.jsonl");
  ASSERT_EQ(report.count(dir / "long.txt"), 1u);
  const ReportLine& lost = report.at(dir / "long.txt")[0];
  EXPECT_EQ(lost.status, "failed");
  EXPECT_NE(lost.error.find("signal 9 (Killed)"), std::string::npos) << lost.error;
  EXPECT_TRUE(fileExists(dir / "long.txt"));
  ASSERT_EQ(report.count(dir / "short.txt"), 1u);
  EXPECT_EQ(report.at(dir / "short.txt")[0].status, "written");
  EXPECT_FALSE(fileExists(dir / "short.txt"));
  EXPECT_EQ(filesIn(dir / "out"), std::vector<std::string>{"short.pdf"});
  EXPECT_NE(readFile(dir / "err.txt").find(dir / "long.txt" + ": The worker process"), std::string::npos);
}

// Files a process has open in the folder that are not yet in place (no name of their own).
int unplacedFilesOf(pid_t pid, const std::string& folder) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.rfind(folder + "/", 0) == 0 && target.find("(deleted)") != std::string::npos) ++count;
  }
  return count;
}

TEST(BatchRuns, TheDocumentsAWorkerMadeBeforeItDiedAreMadeAgain) {
  TempDir dir;
  // Three documents made and waiting for their group to be finished, then a
  // long one on which the worker is killed, then two more.
  std::vector<std::string> paths;
  for (const std::string name : {"s0", "s1", "s2", "long", "s4", "s5"}) {
    paths.push_back(dir / (name + ".txt"));
    writeFile(paths.back(), name == "long" ? longStatement(2000) : BillFile().bytes());
  }
  std::vector<std::string> args{programPath(), "--batch",   "--jobs",   "1",
                                "--out",       dir / "out", "--report", dir / "r.jsonl"};
  args.insert(args.end(), paths.begin(), paths.end());
  Child run(args, headlessEnvironment(dir), dir / "out.txt", dir / "err.txt");
  std::vector<pid_t> workers;
  ASSERT_TRUE(waitUntil([&] { return !(workers = childrenOf(run.pid())).empty(); }, 10));
  // Three PDFs made and the long one's begun.
  ASSERT_TRUE(waitUntil([&] { return unplacedFilesOf(workers[0], dir / "out") >= 4; }, 300));
  ::kill(workers[0], SIGKILL);
  EXPECT_EQ(run.wait(600), 1);

  const auto report = readReport(dir / "r.jsonl");
  for (const std::string& path : paths) {
    ASSERT_EQ(report.count(path), 1u) << path;
    const ReportLine& line = report.at(path)[0];
    if (path == dir / "long.txt") {
      EXPECT_EQ(line.status, "failed");
      EXPECT_NE(line.error.find("signal 9 (Killed)"), std::string::npos) << line.error;
      EXPECT_TRUE(fileExists(path));
    } else {
      EXPECT_EQ(line.status, "written") << path << " " << line.error;
      EXPECT_FALSE(fileExists(path)) << path;
    }
  }
  EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"s0.pdf", "s1.pdf", "s2.pdf", "s4.pdf", "s5.pdf"}));
}

TEST(BatchRuns, TwoRunsOverOneListMakeEveryDocumentOnce) {
  TempDir dir;
  const std::vector<std::string> paths = makeFiles(dir, 40);
  std::vector<std::unique_ptr<Child>> runs;
  for (const std::string run : {"a", "b"})
    runs.push_back(std::make_unique<Child>(
        std::vector<std::string>{programPath(), "--batch", "--from", dir / "list", "--jobs", "2", "--out",
                                 dir / "out-" + run, "--report", dir / run + ".jsonl"},
        headlessEnvironment(dir)));
  for (auto& run : runs) EXPECT_EQ(run->wait(600), 0);

  const auto written = writtenCounts({dir / "a.jsonl", dir / "b.jsonl"});
  EXPECT_EQ(written.size(), paths.size());
  for (const std::string& path : paths) EXPECT_EQ(written.contains(path) ? written.at(path) : 0, 1) << path;
  EXPECT_EQ(filesIn(dir / "out-a").size() + filesIn(dir / "out-b").size(), paths.size());
  // What a run did not write, the other had claimed or finished.
  for (const std::string run : {"a", "b"})
    for (const auto& [path, lines] : readReport(dir / run + ".jsonl"))
      EXPECT_TRUE(lines[0].status == "written" || lines[0].status == "claimed" || lines[0].status == "missing")
          << path << " " << lines[0].status;
}

TEST(BatchRuns, ShardsOfOneListUnderGnuParallel) {
  TempDir dir;
  const std::vector<std::string> paths = makeFiles(dir, 30);
  const RunResult run =
      runProgram({"parallel", "--will-cite", "--jobs", "2", programPath(), "--batch", "--from", dir / "list", "--shard",
                  "{}/2", "--jobs", "1", "--out", dir / "out", "--report", dir / "report-{}.jsonl", ":::", "0", "1"},
                 headlessEnvironment(dir), 600);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto shard0 = readReport(dir / "report-0.jsonl");
  const auto shard1 = readReport(dir / "report-1.jsonl");
  EXPECT_EQ(shard0.size(), 15u);
  EXPECT_EQ(shard1.size(), 15u);
  // Shard K takes the paths at places K, K+2, ... of the list.
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ((i % 2 ? shard1 : shard0).count(paths[i]), 1u) << i;
  const auto written = writtenCounts({dir / "report-0.jsonl", dir / "report-1.jsonl"});
  EXPECT_EQ(written.size(), paths.size());
  EXPECT_EQ(filesIn(dir / "out").size(), paths.size());
}

}  // namespace
}  // namespace bp::test
