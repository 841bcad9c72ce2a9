#include "batch/worker.h"

#include <poll.h>
#include <pthread.h>

#include <QApplication>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "batch/data_file_job.h"
#include "batch/document_setup.h"
#include "batch/finisher.h"
#include "batch/frames.h"
#include "batch/mail_step.h"
#include "batch/outcome.h"
#include "batch/worker_messages.h"
#include "data/write_all.h"
#include "job/kind_fonts.h"
#include "layout/line_breaker.h"
#include "mailing/mailing_module.h"
#include "reports/document.h"
#include "security/security_module.h"

namespace bp::batch {

namespace {

// Set by the stop signal, or by the run's word that it stops.
std::atomic<bool> stopTaking{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

void onStopTaking(int) { stopTaking = true; }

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

// The run's word on the outcomes a worker sent, read on its finisher's thread.
class RunsWord {
 public:
  explicit RunsWord(int fd) : reader_(fd) {}

  // Waits until the run has recorded the first `sent` outcomes; false when it
  // never will (it ended the pipe: the run stops without recording more).
  bool awaitRecorded(std::uint64_t sent) {
    std::string message;
    while (recorded_ < sent) {
      if (!reader_.next(message)) return false;
      const std::optional<Recorded> word = decodeRecorded(message);
      if (!word) return false;
      if (word->runStops) stopTaking = true;
      recorded_ = std::max(recorded_, word->count);
    }
    return true;
  }

 private:
  FrameReader reader_;
  std::uint64_t recorded_ = 0;
};

// A file that failed for want of an outside service.
bool outsideServiceFailed(const MadeFile& made) { return !made.outcome.service.empty(); }

// The run decides when to stop: an interrupt from the terminal reaches the
// whole process group, and a document in progress is finished, never cut.
// A batch never shows a window.
void prepareProcess() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  listenForStop();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// What a worker opens once for all its documents.
struct Services {
  std::optional<Outcome> unusable;  // why no document can be made right: each one fails with it
  std::unique_ptr<security::DocumentSigner> signer;
  std::unique_ptr<mailing::Mailer> mailer;
};

// The way to the mail server, a connection of this worker's own.
std::unique_ptr<mailing::Mailer> openMailer(const BatchOptions& options) {
  mailing::MailerSetup setup;
  setup.options = options.mail;
  setup.password = options.mailPassword.get();
  setup.nextTurn = options.mailTurn;
  setup.stopping = &stopTaking;
  return mailing::module().openMailer(setup);
}

// The fonts, the key and the mail server, in this order; the first that
// fails makes the worker unusable. The key is opened here, in the worker: a
// token's session is never carried across fork.
Services openServices(const BatchOptions& options) {
  Services services;
  try {
    warmUpDocuments();
    if (options.signing.signs()) services.signer = security::module().openSigner(options.signing, *options.signingPin);
    if (options.mail.mails()) services.mailer = openMailer(options);
  } catch (const std::exception& e) {
    services.unusable = failedWith(e);
  }
  return services;
}

// A worker's work for the run: the files made are finished, in groups, on the
// finisher's thread while the next ones are made. The outcomes go out in the
// order the files came; a group's claims are held until the run has recorded
// its outcomes.
class Session {
 public:
  Session(const WorkerEnds& ends, BegunCount& begun, const BatchOptions& options, Services& services)
      : ends_(ends), begun_(begun), options_(options), services_(services), word_(ends.records) {}

  // Makes the files requested until the requests end or the run stops; the
  // last file is finished before it returns.
  void serve() {
    FrameReader reader(ends_.requests);
    std::string request;
    Finisher finisher([this](std::vector<MadeFile>& files) { finish(files); });
    for (;;) {
      // Nothing more to make for now: what is made is finished without
      // waiting for a whole group.
      if (!reader.holdsMessage() && !readable(ends_.requests)) finisher.goNow();
      // A file read after the run stopped is not taken up: the run gives it back.
      if (!reader.next(request) || stopTaking || runGone_) break;
      begun_.fetch_add(1, std::memory_order_release);
      MadeFile made = make(decodeRequest(request));
      const bool serviceFailed = outsideServiceFailed(made);
      finisher.hand(std::move(made));
      // The run may stop on this failure: its word comes before the next file is begun.
      if (serviceFailed) finisher.finishAll();
    }
  }

 private:
  MadeFile make(const Request& request) {
    if (!services_.unusable)
      return makeDataFile(request.path, request.output, options_, breakers_, services_.signer.get(), &kindFonts_);
    MadeFile made;
    made.path = request.path;
    made.started = std::chrono::steady_clock::now();
    made.outcome = *services_.unusable;
    return made;
  }

  // On the finisher's thread.
  void finish(std::vector<MadeFile>& files) {
    std::vector<Outcome> outcomes = finishDataFiles(files);
    if (!services_.mailer) {
      report(outcomes.data(), outcomes.size());
      return;
    }
    // One message at a time, each one recorded before the next one ends: a
    // run cut short sends at most one message of this worker again. The next
    // message goes to the server while the last one's outcome is recorded,
    // and its end waits for the run's word: a run that stops (after a last
    // outcome that ended a streak of failures, say) ends no further message.
    const std::function<bool()> lastRecorded = [this] { return awaitRecorded() && !stopTaking; };
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      mailDocument(files[i], outcomes[i], *services_.mailer, stopTaking || runGone_, lastRecorded);
      sendOutcomes(&outcomes[i], 1);
    }
    awaitRecorded();
  }

  // Sends outcomes to the run and waits for its word that they are recorded.
  void report(const Outcome* first, std::size_t count) {
    sendOutcomes(first, count);
    awaitRecorded();
  }

  void sendOutcomes(const Outcome* first, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) appendFrame(bytes, encodeOutcome(first[i]));
    if (runGone_ || !data::writeAll(ends_.results, bytes)) {
      runGone_ = true;
      return;
    }
    sent_ += count;
  }

  // Waits for the run's word that every outcome sent is recorded; false when
  // they are not and will not be (the run is gone or records no more).
  bool awaitRecorded() {
    if (runGone_) return false;
    if (recording_ && !word_.awaitRecorded(sent_)) {
      recording_ = false;
      stopTaking = true;
    }
    return recording_;
  }

  const WorkerEnds ends_;
  BegunCount& begun_;
  const BatchOptions& options_;
  Services& services_;
  layout::Breakers breakers_;
  job::KindFonts kindFonts_;  // made when a kind is first met, for all its documents
  std::atomic<bool> runGone_{false};
  RunsWord word_;
  std::uint64_t sent_ = 0;  // outcomes sent, on the finisher's thread
  bool recording_ = true;   // the run still records outcomes
};

}  // namespace

int serveDocuments(const WorkerEnds& ends, BegunCount& begun, const BatchOptions& options) {
  prepareProcess();
  int argc = 1;
  char name[] = "BillPrintZENLOR";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  Services services = openServices(options);
  Session(ends, begun, options, services).serve();
  return 0;
}

}  // namespace bp::batch
