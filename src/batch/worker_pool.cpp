#include "batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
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
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(requests[1]);
    ::close(results[0]);
    runWorker(requests[0], results[1], options_);
  }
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
  worker = Worker{};
  return endedText(status);
}

bool WorkerPool::hasIdleWorker() const {
  for (const Worker& worker : workers_)
    if (!worker.busy) return true;
  return false;
}

bool WorkerPool::busy() const {
  for (const Worker& worker : workers_)
    if (worker.busy) return true;
  return false;
}

Finished WorkerPool::finish(Worker& worker, Outcome outcome) {
  Finished finished{worker.path, std::move(outcome), millisecondsSince(worker.started)};
  worker.busy = false;
  worker.path.clear();
  return finished;
}

std::optional<Finished> WorkerPool::start(const std::string& path, const std::string& output) {
  for (Worker& worker : workers_) {
    if (worker.busy) continue;
    worker.busy = true;
    worker.path = path;
    worker.started = std::chrono::steady_clock::now();
    if (worker.pid < 0 && !spawn(worker))
      return finish(worker, failedWith(std::string("Cannot start a worker process: ") + std::strerror(errno)));
    if (writeFrame(worker.requests, encodeRequest(path, output))) return std::nullopt;
    // The worker is gone (it died between two documents): a new one takes the file.
    stop(worker);
    if (spawn(worker) && writeFrame(worker.requests, encodeRequest(path, output))) return std::nullopt;
    return finish(worker, failedWith("Cannot start a worker process"));
  }
  return Finished{path, failedWith("No worker process is free"), 0};
}

std::vector<Finished> WorkerPool::wait(std::chrono::milliseconds timeout, int wakeFd) {
  std::vector<pollfd> fds;
  std::vector<Worker*> owners;
  for (Worker& worker : workers_) {
    if (!worker.busy) continue;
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
    if (readFrame(worker.results, message)) {
      finished.push_back(finish(worker, decodeOutcome(message)));
    } else {
      // The worker died on this document: it alone fails, the run goes on.
      Finished lost = finish(worker, Outcome{});
      lost.outcome.error = stop(worker);
      finished.push_back(std::move(lost));
    }
  }
  return finished;
}

}  // namespace bp::batch
