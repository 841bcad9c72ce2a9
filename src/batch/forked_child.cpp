#include "batch/forked_child.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/document_setup.h"
#include "data/process_end.h"

namespace bp::batch {

namespace {

constexpr int kAnswers = 3, kWord = 4;

[[noreturn]] void runChild(int answers, int word, pid_t run, const ChildWork& work) {
  // Killed with the run; a run that ended before this line is noticed here.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != run) std::_Exit(1);
  // Only its own pipe ends stay open: another child's, held here, would keep
  // the run from seeing that child's end.
  const int moved[] = {::fcntl(answers, F_DUPFD_CLOEXEC, kWord + 1), ::fcntl(word, F_DUPFD_CLOEXEC, kWord + 1)};
  ::dup2(moved[0], kAnswers);
  ::dup2(moved[1], kWord);
  ::close_range(kWord + 1, ~0U, 0);
  // The run decides when to stop; a print file begun is finished.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int code = 1;
  {
    int argc = 1;
    char name[] = "BillPrintZENLOR";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    warmUpDocuments();
    code = work(kAnswers, kWord);
  }
  if constexpr (!data::kTearDownAtEnd) data::endAtOnce(code);
  std::exit(code);
}

}  // namespace

ForkedChild forkChild(const ChildWork& work) {
  ForkedChild child;
  data::Pipe answers, word;
  if (!answers.open() || !word.open()) return child;
  std::fflush(nullptr);
  const pid_t run = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    answers.read.reset();
    word.write.reset();
    runChild(answers.write.get(), word.read.get(), run, work);
  }
  if (pid < 0) return child;
  child.pid = pid;
  child.answers = std::move(answers.read);
  child.word = std::move(word.write);
  return child;
}

std::string reapChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "The worker process making this print file ended with signal " + std::to_string(signal) + " (" +
           strsignal(signal) + ")";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "The worker process making this print file ended with exit code " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void awaitWord(int word) {
  char byte = 0;
  while (::read(word, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace bp::batch
