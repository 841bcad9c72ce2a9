#include "batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/frames.h"
#include "batch/worker.h"
#include "data/process_end.h"

namespace bp::batch {

namespace {

// The worker's ends of its two pipes, after fork.
constexpr int kWorkerRequests = 3;
constexpr int kWorkerResults = 4;

[[noreturn]] void runWorker(int requests, int results, const BatchOptions& options) {
  // Only the worker's own pipe ends stay open: another worker's request pipe
  // held open here would keep that worker from ever seeing its end.
  if (requests != kWorkerRequests) ::dup2(requests, kWorkerRequests);
  if (results != kWorkerResults) ::dup2(results, kWorkerResults);
  ::close_range(kWorkerResults + 1, ~0U, 0);
  ::fcntl(kWorkerRequests, F_SETFD, 0);
  ::fcntl(kWorkerResults, F_SETFD, 0);
  const int code = serveDocuments(kWorkerRequests, kWorkerResults, options);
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

long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

WorkerPool::WorkerPool(const BatchOptions& options, int size) : options_(options), workers_(size) {}

WorkerPool::~WorkerPool() {
  for (Worker& worker : workers_) stop(worker);
}

bool WorkerPool::spawn(Worker& worker) {
  int requests[2], results[2];
  if (::pipe2(requests, O_CLOEXEC) != 0) return false;
  if (::pipe2(results, O_CLOEXEC) != 0) {
    ::close(requests[0]);
    ::close(requests[1]);
    return false;
  }
  std::fflush(nullptr);
  // The stop signal waits, blocked, until the worker has its handler.
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, kStopTakingSignal);
  ::pthread_sigmask(SIG_BLOCK, &stop, &before);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(requests[1]);
    ::close(results[0]);
    runWorker(requests[0], results[1], options_);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(requests[0]);
  ::close(results[1]);
  if (pid < 0) {
    ::close(requests[1]);
    ::close(results[0]);
    return false;
  }
  worker.pid = pid;
  worker.requests = requests[1];
  worker.results = results[0];
  return true;
}

std::string WorkerPool::stop(Worker& worker) {
  if (worker.pid < 0) return {};
  ::close(worker.requests);
  ::close(worker.results);
  int status = 0;
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  worker.pid = worker.requests = worker.results = -1;
  return endedText(status);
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

bool WorkerPool::send(Worker& worker, const InFlight& file) {
  if (worker.pid < 0 && !spawn(worker)) return false;
  worker.files.push_back(file);
  if (writeFrame(worker.requests, encodeRequest(file.path, file.output))) return true;
  worker.files.pop_back();
  return false;
}

Finished WorkerPool::failed(const InFlight& file, std::string error) {
  return Finished{file.path, failedWith(std::move(error)), millisecondsSince(file.started)};
}

// A worker that died fails the file it was making: the last it had begun (or,
// when it began none, the first it held). Every other file it held goes to a
// new worker: those it had made were not yet in place, or in place but with
// their data files kept, and are made again whole.
void WorkerPool::replace(Worker& worker, std::vector<Finished>& finished) {
  const std::string ended = stop(worker);
  std::deque<InFlight> files;
  files.swap(worker.files);
  std::size_t culprit = 0;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].begun) culprit = i;
  for (std::size_t i = 0; i < files.size(); ++i) {
    InFlight& file = files[i];
    if (i == culprit) {
      finished.push_back(failed(file, ended));
      continue;
    }
    file.started = std::chrono::steady_clock::now();
    file.begun = false;
    if (!send(worker, file)) finished.push_back(failed(file, startFailure()));
  }
}

void WorkerPool::stopTaking() {
  stopping_ = true;
  for (const Worker& worker : workers_)
    if (worker.pid >= 0) ::kill(worker.pid, kStopTakingSignal);
}

// A worker that ended after the run stopped: the files it had not begun are
// given back; one it had begun and not finished fails (it died on it).
void WorkerPool::settle(Worker& worker, std::vector<Finished>& finished) {
  const std::string ended = stop(worker);
  for (const InFlight& file : worker.files) {
    if (file.begun) {
      finished.push_back(failed(file, ended));
    } else {
      ++givenBack_;
    }
  }
  worker.files.clear();
}

std::string WorkerPool::startFailure() {
  return std::string("Cannot start a worker process: ") + std::strerror(errno);
}

std::vector<Finished> WorkerPool::start(const std::string& path, const std::string& output) {
  std::vector<Finished> finished;
  Worker* chosen = nullptr;  // the one with the fewest files
  for (Worker& worker : workers_)
    if (worker.files.size() < kFilesPerWorker && (!chosen || worker.files.size() < chosen->files.size()))
      chosen = &worker;
  const InFlight file{path, output, std::chrono::steady_clock::now(), false};
  if (!chosen) {
    finished.push_back(failed(file, "No worker process is free"));
    return finished;
  }
  if (send(*chosen, file)) return finished;
  if (chosen->pid >= 0) {
    // The worker is gone (it died since it was last heard): what it held is
    // settled, and a new one takes the file.
    replace(*chosen, finished);
    if (chosen->files.size() < kFilesPerWorker && send(*chosen, file)) return finished;
  }
  finished.push_back(failed(file, startFailure()));
  return finished;
}

std::vector<Finished> WorkerPool::wait(std::chrono::milliseconds timeout, int wakeFd) {
  std::vector<pollfd> fds;
  std::vector<Worker*> owners;
  for (Worker& worker : workers_) {
    if (worker.files.empty()) continue;
    fds.push_back(pollfd{worker.results, POLLIN, 0});
    owners.push_back(&worker);
  }
  if (wakeFd >= 0) fds.push_back(pollfd{wakeFd, POLLIN, 0});
  std::vector<Finished> finished;
  if (::poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0) return finished;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (fds[i].revents == 0) continue;
    Worker& worker = *owners[i];
    std::string message;
    if (!readFrame(worker.results, message)) {
      if (stopping_) {
        settle(worker, finished);
      } else {
        replace(worker, finished);  // it died: only what it was making fails, the run goes on
      }
      continue;
    }
    if (std::optional<Outcome> outcome = decodeWorkerMessage(message)) {
      finished.push_back(Finished{worker.files.front().path, std::move(*outcome),
                                  millisecondsSince(worker.files.front().started)});
      worker.files.pop_front();
      continue;
    }
    for (InFlight& file : worker.files)
      if (!file.begun) {
        file.begun = true;
        file.started = std::chrono::steady_clock::now();
        break;
      }
  }
  return finished;
}

}  // namespace bp::batch
