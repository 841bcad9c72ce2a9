#include "batch/worker.h"

#include <poll.h>
#include <pthread.h>

#include <QApplication>
#include <csignal>
#include <cstdlib>

#include "batch/data_file_job.h"
#include "batch/finisher.h"
#include "batch/frames.h"
#include "batch/outcome.h"
#include "data/write_all.h"
#include "layout/line_breaker.h"
#include "reports/document.h"
#include "security/security_module.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::batch {

namespace {

constexpr char kSeparator = '\0';

// Fonts measured, captions of every template measured and pictures decoded:
// the documents find them ready.
void warmUp() {
  text::installFonts();
  text::warmUpText();
  layout::Breakers breakers;
  for (const char* kind : {"0", "1", "2"}) reports::createDocument(kind, breakers);
}

volatile std::sig_atomic_t stopTaking = 0;

void onStopTaking(int) { stopTaking = 1; }

// Installs the handler, then lets the signal in (the run forks with it blocked).
void listenForStop() {
  struct sigaction action {};
  action.sa_handler = onStopTaking;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(kStopTakingSignal, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, kStopTakingSignal);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
}

bool readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0;
}

}  // namespace

std::string encodeRequest(const std::string& path, const std::string& output) {
  return path + kSeparator + output;
}

int serveDocuments(int requests, int results, BegunCount& begun, const BatchOptions& options) {
  // The run decides when to stop: an interrupt from the terminal reaches the
  // whole process group, and a document in progress is finished, never cut.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  listenForStop();
  // A batch never shows a window.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "BillPrintZENLOR";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  // Without the fonts no document can be made right: each one fails with the reason.
  std::string unusable;
  try {
    warmUp();
  } catch (const std::exception& e) {
    unusable = e.what();
  }
  // The key is opened here, in the worker: a token's session is never carried across fork.
  std::unique_ptr<security::DocumentSigner> signer;
  if (unusable.empty() && options.signing.signs()) {
    try {
      signer = security::module().openSigner(options.signing, *options.signingPin);
    } catch (const std::exception& e) {
      unusable = e.what();
    }
  }
  layout::Breakers breakers;
  // The files made are finished, in groups, on the finisher's thread while
  // the next ones are made. The outcomes go out in the order the files came.
  std::atomic<bool> runGone{false};
  FrameReader reader(requests);
  std::string request;
  {
    Finisher finisher([&](std::vector<MadeFile>& files) {
      std::string bytes;
      for (const Outcome& outcome : finishDataFiles(files)) appendFrame(bytes, encodeOutcome(outcome));
      if (!runGone && !data::writeAll(results, bytes)) runGone = true;
    });
    for (;;) {
      // Nothing more to make for now: what is made is finished without
      // waiting for a whole group.
      if (!reader.holdsMessage() && !readable(requests)) finisher.goNow();
      // A file read after the run stopped is not taken up: the run gives it back.
      if (!reader.next(request) || stopTaking || runGone) break;
      begun.fetch_add(1, std::memory_order_release);
      const std::size_t split = request.find(kSeparator);
      const std::string path = request.substr(0, split);
      const std::string output = split == std::string::npos ? "" : request.substr(split + 1);
      MadeFile made;
      if (unusable.empty()) {
        made = makeDataFile(path, output, options, breakers, signer.get());
      } else {
        made.path = path;
        made.started = std::chrono::steady_clock::now();
        made.outcome = failedWith(unusable);
      }
      finisher.hand(std::move(made));
    }
  }  // the last file is finished here
  return 0;
}

}  // namespace bp::batch
