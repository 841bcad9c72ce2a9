// The batch chapter's Slurm recipe, run as a registrar would run it: its job-array
// script (doc/slurm-array.sh, the file doc/batch.md shows) submitted with
// sbatch to a one-node cluster the test starts itself, over a list of mixed
// data files; then again over the same list; then once more while a plain
// batch run works through that list.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "batch_fixture.h"
#include "common/private_slurm.h"

namespace bp::test {
namespace {

const std::string kScript = BP_SOURCE_DIR "/doc/slurm-array.sh";
constexpr int kTasks = 4;
constexpr int kFiles = 300;

TEST(SlurmArray, TheGuideShowsTheScriptAsItIs) {
  std::istringstream script(readFile(kScript));
  std::string shown;
  for (std::string line; std::getline(script, line);) shown += "    " + line + "\n";
  EXPECT_NE(readFile(BP_SOURCE_DIR "/doc/batch.md").find("\n\n" + shown + "\n"), std::string::npos)
      << "doc/batch.md does not show doc/slurm-array.sh as a block of its own:\n"
      << shown;
}

// The script with the shared folder's paths moved into `folder`.
std::string scriptIn(const std::string& folder) {
  std::string script = readFile(kScript);
  std::size_t replaced = 0;
  for (std::size_t at = script.find("/shared/"); at != std::string::npos;
       at = script.find("/shared/", at + folder.size() + 1), ++replaced)
    script.replace(at, 8, folder + "/");
  EXPECT_GE(replaced, 3u) << "the list, the output folder and the reports are on /shared";
  return script;
}

// What every path of the list became, over the reports: its statuses in the
// order read.
std::map<std::string, std::vector<std::string>> statusesIn(const std::vector<std::string>& reports) {
  std::map<std::string, std::vector<std::string>> statuses;
  for (const std::string& report : reports)
    for (const auto& [path, lines] : readReport(report))
      for (const ReportLine& line : lines) statuses[path].push_back(line.status);
  return statuses;
}

class SlurmArrayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = PrivateSlurm::unavailable(); !why.empty()) GTEST_SKIP() << why;
    cluster_ = std::make_unique<PrivateSlurm>(cpusPerTask());
    env_ = headlessEnvironment(dir_);
    for (const auto& [name, value] : cluster_->clientEnvironment()) env_[name] = value;
    // The job finds the program as a user's job would, on its PATH.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    env_["PATH"] = std::filesystem::path(programPath()).parent_path().string() + ":" + path;
    writeFile(dir_ / "slurm-array.sh", scriptIn(dir_.path()));
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
      paths_.push_back(dir_.folder("bills") + "/bill" + std::to_string(i) + ".txt");
      list += paths_.back() + "\n";
    }
    writeFile(dir_ / "period.list", list);
  }

  void TearDown() override {
    if (!cluster_) return;
    const std::vector<pid_t> daemons = cluster_->daemons();
    cluster_->stop();
    for (const pid_t pid : daemons) EXPECT_NE(::kill(pid, 0), 0) << "daemon " << pid << " still runs";
    EXPECT_EQ(processesIn(cluster_->folder()), std::vector<pid_t>{}) << "processes of the cluster are left";
    EXPECT_EQ(processesIn(dir_.path()), std::vector<pid_t>{}) << "processes of the jobs are left";
  }

  // The script asks for this many CPUs for each task.
  static int cpusPerTask() {
    std::smatch match;
    const std::string script = readFile(kScript);
    return std::regex_search(script, match, std::regex(R"(#SBATCH --cpus-per-task=(\d+))")) ? std::stoi(match[1]) : 1;
  }

  // Statements, confirmations and certificates, one after the other.
  void writeDataFiles() {
    const std::string samples[] = {sampleBytes("statement"), sampleBytes("confirmation"), sampleBytes("certificate")};
    for (std::size_t i = 0; i < paths_.size(); ++i) writeFile(paths_[i], samples[i % 3]);
  }

  // Submits the script as a job array of kTasks tasks and waits for its end,
  // running `meanwhile` once it is submitted; every task has ended with 0.
  void runArray(const std::function<void()>& meanwhile = {}) {
    Child sbatch({"sbatch", "--wait", "--array=0-" + std::to_string(kTasks - 1), dir_ / "slurm-array.sh"}, env_,
                 dir_ / "sbatch.out", dir_ / "sbatch.err", dir_.path());
    if (meanwhile) meanwhile();
    const int exitCode = sbatch.wait(1200);
    const std::string out = readFile(dir_ / "sbatch.out"), err = readFile(dir_ / "sbatch.err");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(out, match, std::regex(R"(Submitted batch job (\d+))")))
        << out << err << cluster_->logs();
    EXPECT_EQ(exitCode, 0) << err;
    const long job = std::stol(match[1]);
    const std::vector<ArrayTask> tasks = cluster_->arrayTasks(job);
    ASSERT_EQ(tasks.size(), static_cast<std::size_t>(kTasks)) << cluster_->logs();
    for (int k = 0; k < kTasks; ++k) {
      EXPECT_EQ(tasks[k].index, k);
      EXPECT_EQ(tasks[k].state, "COMPLETED") << "task " << k << ":\n" << taskOutput(job, k);
      EXPECT_EQ(tasks[k].exitCode, "0:0") << "task " << k << ":\n" << taskOutput(job, k);
    }
  }

  // What the task wrote (sbatch's default output file in the folder it was submitted from).
  std::string taskOutput(long job, int task) const {
    return readFile(dir_ / ("slurm-" + std::to_string(job) + "_" + std::to_string(task) + ".out"));
  }

  std::vector<std::string> taskReports() const {
    std::vector<std::string> reports;
    for (int k = 0; k < kTasks; ++k) reports.push_back(dir_ / ("report-" + std::to_string(k) + ".jsonl"));
    return reports;
  }

  // Each path written exactly once over the reports, its PDF in the output
  // folder and its data file gone; the other lines say another run had it.
  void expectEveryDocumentOnce(const std::vector<std::string>& reports) {
    const auto statuses = statusesIn(reports);
    EXPECT_EQ(statuses.size(), paths_.size());
    std::vector<std::string> pdfs;
    for (const std::string& path : paths_) {
      const auto found = statuses.find(path);
      ASSERT_NE(found, statuses.end()) << path << " is in no report";
      EXPECT_EQ(std::count(found->second.begin(), found->second.end(), "written"), 1) << path;
      for (const std::string& status : found->second)
        EXPECT_TRUE(status == "written" || status == "claimed" || status == "missing") << path << ": " << status;
      EXPECT_FALSE(fileExists(path)) << path;
      pdfs.push_back(std::filesystem::path(path).stem().string() + ".pdf");
    }
    std::sort(pdfs.begin(), pdfs.end());
    EXPECT_EQ(filesIn(dir_ / "out"), pdfs);
  }

  TempDir dir_;
  std::unique_ptr<PrivateSlurm> cluster_;
  EnvChanges env_;
  std::vector<std::string> paths_;
};

TEST_F(SlurmArrayRun, EveryDocumentOnceThenNothingLeftThenBesideAPlainRun) {
  // The recipe over a list of mixed data files: each task takes its shard.
  writeDataFiles();
  runArray();
  if (HasFatalFailure()) return;
  expectEveryDocumentOnce(taskReports());
  for (int k = 0; k < kTasks; ++k) {
    const auto report = readReport(taskReports()[k]);
    EXPECT_EQ(report.size(), static_cast<std::size_t>(kFiles / kTasks)) << "task " << k;
    for (std::size_t i = k; i < paths_.size(); i += kTasks) {
      ASSERT_EQ(report.count(paths_[i]), 1u) << "task " << k << " has no line for " << paths_[i];
      EXPECT_EQ(report.at(paths_[i])[0].status, "written") << paths_[i];
    }
  }
  EXPECT_GE(pdfInfo(dir_ / "out/bill0.pdf").pages, 1);

  // The same array again: everything was done (its reports, added to, begin afresh).
  for (const std::string& report : taskReports()) std::filesystem::remove(report);
  runArray();
  if (HasFatalFailure()) return;
  const auto again = statusesIn(taskReports());
  EXPECT_EQ(again.size(), paths_.size());
  for (const auto& [path, statuses] : again) EXPECT_EQ(statuses, std::vector<std::string>{"missing"}) << path;

  // A plain batch run over the list, and the array submitted while it runs:
  // the claims keep each document to one of them. The plain run, which has
  // made its first document, waits (stopped, with its workers) until the
  // array has made one too, so that the two overlap whatever the machine.
  for (const std::string& report : taskReports()) std::filesystem::remove(report);
  writeDataFiles();
  Child plain({programPath(), "--batch", "--from", dir_ / "period.list", "--out", dir_ / "out", "--report",
               dir_ / "plain.jsonl", "--jobs", "1"},
              env_, "", dir_ / "plain.err");
  ASSERT_TRUE(waitUntil([&] { return !readFile(dir_ / "plain.jsonl").empty() || !plain.running(); }, 300));
  ASSERT_TRUE(plain.running()) << "the plain run ended before the array was submitted";
  ::kill(-plain.pid(), SIGSTOP);
  runArray([&] {
    const auto arrayWrote = [&] {
      for (const std::string& report : taskReports())
        if (readFile(report).find("\"status\": \"written\"") != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(waitUntil(arrayWrote, 600)) << "the array made no document";
    ::kill(-plain.pid(), SIGCONT);
  });
  ::kill(-plain.pid(), SIGCONT);
  EXPECT_EQ(plain.wait(1200), 0) << readFile(dir_ / "plain.err");
  std::vector<std::string> reports = taskReports();
  reports.push_back(dir_ / "plain.jsonl");
  expectEveryDocumentOnce(reports);
}

}  // namespace
}  // namespace bp::test
