#include "batch/print_file_run.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <list>
#include <vector>

#include "batch/forked_child.h"
#include "batch/frames.h"
#include "batch/mailpiece_order.h"
#include "batch/print_file_job.h"
#include "batch/print_file_names.h"
#include "batch/recorder.h"
#include "batch/sort_pass.h"
#include "data/placed_file.h"
#include "data/system_reason.h"

namespace bp::batch {

namespace {

constexpr int kTickMilliseconds = 250;

// The shares of the list, one print file each.
class Shares {
 public:
  Shares(const BatchOptions& options, PathList& paths) : paths_(paths), size_(options.printFileSize) {
    if (!options.postcodeOrder) return;
    sorted_ = true;
    std::vector<std::string> all;
    for (std::string path; paths_.next(path);) all.push_back(std::move(path));
    std::vector<SortKey> keys = readSortKeys(all, options);
    sortForThePost(keys);
    for (const SortKey& key : keys) list_.push_back(std::move(all[key.place]));
  }

  // The next share; false at the end of the list.
  bool next(std::vector<std::string>& share) {
    share.clear();
    for (std::string path; static_cast<int>(share.size()) < size_;) {
      if (sorted_) {
        if (at_ == list_.size()) break;
        share.push_back(std::move(list_[at_++]));
      } else {
        if (!paths_.next(path)) break;
        share.push_back(std::move(path));
      }
    }
    return !share.empty();
  }

 private:
  PathList& paths_;
  int size_;
  bool sorted_ = false;
  std::vector<std::string> list_;  // sorted
  std::size_t at_ = 0;
};

// A print file in the making.
struct Making {
  ForkedChild child;
  PrintFileName name;
  std::vector<std::string> paths;
  FrameReader reader;
};

// Takes the print file's files away again: their data files are kept.
void removePlaced(const PrintFileName& name, const std::string& folder) {
  ::unlink(name.pdf.c_str());
  ::unlink(name.manifest.c_str());
  data::syncFolder(folder);
}

class PrintFileRun {
 public:
  PrintFileRun(const BatchOptions& options, PathList& paths, RunReport& report)
      : options_(options),
        paths_(paths),
        report_(report),
        names_(options.printFilesDir, std::time(nullptr), options.shardIndex) {}

  std::string run(const std::atomic<bool>& interrupted, int wakeFd) {
    for (const std::string& done : names_.sweep()) report_.say(done);
    Shares shares(options_, paths_);
    bool more = true;
    while (true) {
      while (more && !interrupted && stopped_.empty() && static_cast<int>(making_.size()) < options_.jobs) {
        std::vector<std::string> share;
        if (!(more = shares.next(share))) break;
        begin(std::move(share));
      }
      if (making_.empty()) break;
      wait(interrupted ? -1 : wakeFd);  // once interrupted, the wake byte stays unread
      report_.showProgress(paths_.total());
    }
    if (stopped_.empty() && interrupted && more) stopped_ = "interrupted";
    return stopped_;
  }

 private:
  void begin(std::vector<std::string> share) {
    PrintFileName name;
    try {
      name = names_.next();
    } catch (const std::exception& e) {
      stop(e.what());
      return;
    }
    Making& making = making_.emplace_back();
    making.name = name;
    making.paths = std::move(share);
    const BatchOptions& options = options_;
    making.child = forkChild([&making, &options](int answers, int word) {
      return makePrintFile(making.paths, making.name, options, answers, word);
    });
    if (making.child.pid < 0) {
      const std::string failure = std::string("Cannot start a worker process: ") + std::strerror(errno);
      record(making, std::vector<Outcome>(making.paths.size(), failedWith(failure)), {});
      making_.pop_back();
      return;
    }
    making.reader = FrameReader(making.child.answers.get());
  }

  // Waits for answers; a child whose answers ended is done.
  void wait(int wakeFd) {
    std::vector<pollfd> fds;
    for (const Making& making : making_) fds.push_back(pollfd{making.child.answers.get(), POLLIN, 0});
    if (wakeFd >= 0) fds.push_back(pollfd{wakeFd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), kTickMilliseconds) <= 0) return;
    std::size_t i = 0;
    for (auto it = making_.begin(); it != making_.end(); ++i) {
      if (fds[i].revents == 0 || (it->reader.fill() && !it->reader.broken())) {
        ++it;
        continue;
      }
      finish(*it);
      it = making_.erase(it);
    }
  }

  // The child's answers are all there, or it ended without them.
  void finish(Making& making) {
    std::vector<Outcome> outcomes;
    std::string message;
    while (outcomes.size() < making.paths.size() && making.reader.take(message))
      outcomes.push_back(decodeOutcome(message));
    PrintFileOutcome file;
    const bool whole = outcomes.size() == making.paths.size() && making.reader.take(message);
    if (whole) {
      file = decodePrintFileOutcome(message);
    } else {
      ::kill(making.child.pid, SIGKILL);
      std::string ended = reapChild(making.child.pid);
      making.child.pid = -1;
      if (ended.empty()) ended = "The worker process making this print file ended without its outcomes";
      removePlaced(making.name, options_.printFilesDir);
      for (Outcome& outcome : outcomes) outcome = failedWith(ended);
      outcomes.resize(making.paths.size(), failedWith(ended));
      file.path = making.name.pdf;
      file.manifest = making.name.manifest;
      file.error = ended;
    }
    record(making, outcomes, file);
    making.child.word.reset();  // the child lets its claims go, and ends
    if (making.child.pid >= 0) reapChild(making.child.pid);
  }

  void record(Making& making, const std::vector<Outcome>& outcomes, const PrintFileOutcome& file) {
    bool written = true;
    for (std::size_t i = 0; i < outcomes.size() && written; ++i)
      written = report_.add(making.paths[i], outcomes[i], outcomes[i].milliseconds);
    if (written && file.mailpieces > 0) written = report_.addPrintFile(file);
    // The reservation says once the lines are on the disk, for a run that
    // finds it after this one was killed.
    bool recorded = written && report_.sync();
    int markError = 0;
    if (recorded && file.placed && !markRecorded(making.name)) {
      markError = errno;
      recorded = false;
    }
    if (recorded) {
      for (std::size_t i = 0; i < outcomes.size(); ++i)
        deleteDataFileWhenDue(report_, making.paths[i], outcomes[i], outcomes[i].milliseconds);
    } else if (file.placed) {
      // Its mailpieces' lines are not on the disk, or the reservation cannot
      // say so: their data files stay, so the print file goes, and the next
      // run makes them again.
      removePlaced(making.name, options_.printFilesDir);
      if (markError != 0) stop(data::withSystemReason("Cannot write file " + making.name.reservation, markError));
    }
    PrintFileNames::release(making.name);
    if (!report_.failure().empty()) stop(report_.failure());
  }

  void stop(const std::string& reason) {
    if (!stopped_.empty()) return;
    stopped_ = "stopped";
    report_.say(reason);
  }

  const BatchOptions& options_;
  PathList& paths_;
  RunReport& report_;
  PrintFileNames names_;
  std::list<Making> making_;
  std::string stopped_;
};

}  // namespace

std::string runPrintFiles(const BatchOptions& options, PathList& paths, RunReport& report,
                          const std::atomic<bool>& interrupted, int wakeFd) {
  return PrintFileRun(options, paths, report).run(interrupted, wakeFd);
}

}  // namespace bp::batch
