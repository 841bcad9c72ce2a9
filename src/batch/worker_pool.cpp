#include "batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/frames.h"
#include "batch/worker.h"
#include "batch/worker_messages.h"
#include "data/process_end.h"
#include "data/write_all.h"

namespace bp::batch {

namespace {

// The worker's ends of its three pipes, after fork.
constexpr WorkerEnds kWorkerEnds{3, 4, 5};

[[noreturn]] void runWorker(const WorkerEnds& ends, BegunCount& begun, const BatchOptions& options) {
  // Only the worker's own pipe ends stay open: another worker's request pipe
  // held open here would keep that worker from ever seeing its end. The ends
  // go above the places first, so that none is overwritten before it moved.
  const int given[] = {ends.requests, ends.results, ends.records};
  const int places[] = {kWorkerEnds.requests, kWorkerEnds.results, kWorkerEnds.records};
  int moved[3];
  for (int i = 0; i < 3; ++i) moved[i] = ::fcntl(given[i], F_DUPFD_CLOEXEC, kWorkerEnds.records + 1);
  for (int i = 0; i < 3; ++i) ::dup2(moved[i], places[i]);  // dup2's copy is inherited
  ::close_range(kWorkerEnds.records + 1, ~0U, 0);
  const int code = serveDocuments(kWorkerEnds, begun, options);
  if constexpr (!data::kTearDownAtEnd) data::endAtOnce(code);
  std::exit(code);
}

std::string endedText(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "The worker process making this document ended with signal " + std::to_string(signal) + " (" +
           strsignal(signal) + ")";
  }
  return "The worker process making this document ended with exit code " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// Waits for the process to end; how it ended.
int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

WorkerPool::WorkerPool(const BatchOptions& options, int size)
    : options_(options),
      begun_(static_cast<std::size_t>(size), "the workers' counters"),
      workers_(static_cast<std::size_t>(size)) {
  for (std::size_t i = 0; i < workers_.size(); ++i) workers_[i].begun = &begun_[i];
}

WorkerPool::~WorkerPool() {
  for (Worker& worker : workers_) stop(worker);
}

bool WorkerPool::spawn(Worker& worker) {
  // Requests and the run's word go to the worker, results come from it.
  data::Pipe requests, results, records;
  if (!requests.open() || !results.open() || !records.open()) return false;
  worker.begun->store(0);
  std::fflush(nullptr);
  // The stop signal waits, blocked, until the worker has its handler.
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, kStopTakingSignal);
  ::pthread_sigmask(SIG_BLOCK, &stop, &before);
  const pid_t pid = ::fork();
  if (pid == 0) runWorker({requests.read.get(), results.write.get(), records.read.get()}, *worker.begun, options_);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // The worker's ends close here, ours too when it could not be started.
  if (pid < 0) return false;
  worker.pid = pid;
  worker.requests = std::move(requests.write);
  worker.results = std::move(results.read);
  worker.records = std::move(records.write);
  worker.reader = FrameReader(worker.results.get());
  worker.answered = worker.recorded = 0;
  worker.untold = worker.toldStops = false;
  return true;
}

std::string WorkerPool::stop(Worker& worker) {
  if (worker.pid < 0) return {};
  worker.requests.reset();  // its end of the requests: it finishes and ends
  const int status = reap(worker.pid);
  forget(worker);
  return endedText(status);
}

void WorkerPool::forget(Worker& worker) {
  worker.requests.reset();
  worker.results.reset();
  worker.records.reset();
  worker.pid = -1;
  worker.unsent.clear();
}

std::size_t WorkerPool::takenUp(const Worker& worker) const {
  const std::uint64_t begun = worker.begun->load(std::memory_order_acquire);
  return begun > worker.answered ? std::min<std::size_t>(begun - worker.answered, worker.files.size()) : 0;
}

bool WorkerPool::hasRoom() const {
  for (const Worker& worker : workers_)
    if (worker.files.size() < kFilesPerWorker) return true;
  return false;
}

bool WorkerPool::busy() const {
  for (const Worker& worker : workers_)
    if (!worker.files.empty()) return true;
  return false;
}

bool WorkerPool::queue(Worker& worker, const InFlight& file) {
  if (worker.pid < 0 && !spawn(worker)) return false;
  worker.files.push_back(file);
  appendFrame(worker.unsent, encodeRequest(file.path, file.output));
  return true;
}

Finished WorkerPool::failed(const InFlight& file, std::string error) {
  return Finished{file.path, failedWith(std::move(error)), millisecondsSince(file.handed)};
}

// A worker that died fails the file it was making: the last it had taken up
// (or, when it took up none, the first it held). Every other file it held goes
// to a new worker: those it had made were not yet in place, or in place but
// with their data files kept, and are made again whole.
void WorkerPool::replace(Worker& worker, std::vector<Finished>& finished) {
  const std::string ended = end(worker, finished);
  const std::size_t taken = takenUp(worker);
  const std::size_t culprit = taken > 0 ? taken - 1 : 0;
  std::deque<InFlight> files;
  files.swap(worker.files);
  for (std::size_t i = 0; i < files.size(); ++i) {
    InFlight& file = files[i];
    if (i == culprit) {
      finished.push_back(failed(file, ended));
      continue;
    }
    file.handed = std::chrono::steady_clock::now();
    if (!queue(worker, file)) finished.push_back(failed(file, startFailure()));
  }
}

std::string WorkerPool::end(Worker& worker, std::vector<Finished>& finished) {
  // One that sent broken bytes may still run; one that died is only reaped.
  ::kill(worker.pid, SIGKILL);
  const int status = reap(worker.pid);
  // What it said before it ended still counts.
  while (!worker.reader.broken() && worker.reader.fill()) {
  }
  takeOutcomes(worker, finished);
  forget(worker);
  return endedText(status);
}

void WorkerPool::stopTaking() {
  stopping_ = true;
  for (const Worker& worker : workers_)
    if (worker.pid >= 0) ::kill(worker.pid, kStopTakingSignal);
}

void WorkerPool::recorded(const Finished& file) {
  if (file.worker < 0) return;
  for (Worker& worker : workers_) {
    if (worker.pid != file.worker) continue;  // one that ended has let its files go
    ++worker.recorded;
    worker.untold = true;
  }
}

void WorkerPool::tellRecorded() {
  for (Worker& worker : workers_) {
    if (!worker.records.valid() || (!worker.untold && worker.toldStops == stopping_)) continue;
    // A worker that is gone cannot hear it; its end is noticed on its results.
    std::string frame;
    appendFrame(frame, encodeRecorded(worker.recorded, stopping_));
    data::writeAll(worker.records.get(), frame);
    worker.untold = false;
    worker.toldStops = stopping_;
  }
}

void WorkerPool::recordNoMore() {
  stopTaking();
  for (Worker& worker : workers_) {
    worker.records.reset();
  }
}

// A worker that ended after the run stopped: the files it had not taken up
// are given back; one it had taken up and not answered for fails (it died on it).
void WorkerPool::settle(Worker& worker, std::vector<Finished>& finished) {
  const std::string ended = end(worker, finished);
  const std::size_t taken = takenUp(worker);
  for (std::size_t i = 0; i < worker.files.size(); ++i) {
    if (i < taken) {
      finished.push_back(failed(worker.files[i], ended));
    } else {
      ++givenBack_;
    }
  }
  worker.files.clear();
}

std::string WorkerPool::startFailure() { return std::string("Cannot start a worker process: ") + std::strerror(errno); }

std::vector<Finished> WorkerPool::start(const std::string& path, const std::string& output) {
  std::vector<Finished> finished;
  Worker* chosen = nullptr;  // the one with the fewest files
  for (Worker& worker : workers_)
    if (worker.files.size() < kFilesPerWorker && (!chosen || worker.files.size() < chosen->files.size()))
      chosen = &worker;
  const InFlight file{path, output, std::chrono::steady_clock::now()};
  if (!chosen) {
    finished.push_back(failed(file, "No worker process is free"));
  } else if (!queue(*chosen, file)) {
    finished.push_back(failed(file, startFailure()));
  }
  return finished;
}

// The requests handed out since the last time, in one write for each worker.
// A worker that cannot take them has died: what it held is settled, and a
// new one takes the rest.
void WorkerPool::sendRequests(std::vector<Finished>& finished) {
  for (Worker& worker : workers_) {
    while (!worker.unsent.empty()) {
      if (data::writeAll(worker.requests.get(), worker.unsent)) {
        worker.unsent.clear();
      } else if (stopping_) {
        settle(worker, finished);  // no new worker once the run stops
      } else {
        replace(worker, finished);
      }
    }
  }
}

// What the worker said since the last time. At the end of its pipe it has
// ended or died.
void WorkerPool::read(Worker& worker, std::vector<Finished>& finished) {
  const bool open = worker.reader.fill();
  takeOutcomes(worker, finished);
  if (open && !worker.reader.broken()) return;
  if (stopping_) {
    settle(worker, finished);
  } else {
    replace(worker, finished);  // it died: only what it was making fails, the run goes on
  }
}

void WorkerPool::takeOutcomes(Worker& worker, std::vector<Finished>& finished) {
  std::string message;
  while (!worker.files.empty() && worker.reader.take(message)) {
    Outcome outcome = decodeOutcome(message);
    const long milliseconds = outcome.milliseconds;
    finished.push_back(Finished{worker.files.front().path, std::move(outcome), milliseconds, worker.pid});
    worker.files.pop_front();
    ++worker.answered;
  }
}

std::vector<Finished> WorkerPool::wait(std::chrono::milliseconds timeout, int wakeFd) {
  std::vector<Finished> finished;
  sendRequests(finished);
  std::vector<pollfd> fds;
  std::vector<Worker*> owners;
  for (Worker& worker : workers_) {
    if (worker.files.empty()) continue;
    fds.push_back(pollfd{worker.results.get(), POLLIN, 0});
    owners.push_back(&worker);
  }
  if (wakeFd >= 0) fds.push_back(pollfd{wakeFd, POLLIN, 0});
  if (fds.empty() || ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0) return finished;
  for (std::size_t i = 0; i < owners.size(); ++i)
    if (fds[i].revents != 0) read(*owners[i], finished);
  return finished;
}

}  // namespace bp::batch
