#include "batch/worker.h"

#include <poll.h>
#include <pthread.h>

#include <QApplication>
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "batch/data_file_job.h"
#include "batch/finisher.h"
#include "batch/frames.h"
#include "batch/mail_step.h"
#include "batch/outcome.h"
#include "data/write_all.h"
#include "job/kind_fonts.h"
#include "layout/line_breaker.h"
#include "mailing/mailing_module.h"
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
    std::string word;
    while (recorded_ < sent) {
      if (!reader_.next(word)) return false;
      std::uint64_t count = 0;
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
      if (error != std::errc()) return false;
      if (std::string_view(end, word.data() + word.size() - end) == kStops) stopTaking = true;
      recorded_ = std::max(recorded_, count);
    }
    return true;
  }

  static constexpr std::string_view kStops = " stops";

 private:
  FrameReader reader_;
  std::uint64_t recorded_ = 0;
};

// A file that failed for want of an outside service.
bool outsideServiceFailed(const MadeFile& made) { return !made.outcome.service.empty(); }

}  // namespace

std::string encodeRequest(const std::string& path, const std::string& output) {
  return path + kSeparator + output;
}

std::string encodeRecorded(std::uint64_t count, bool runStops) {
  return std::to_string(count) + (runStops ? std::string(RunsWord::kStops) : "");
}

int serveDocuments(int requests, int results, int records, BegunCount& begun, const BatchOptions& options) {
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
  std::optional<Outcome> unusable;
  try {
    warmUp();
  } catch (const std::exception& e) {
    unusable = failedWith(e);
  }
  // The key is opened here, in the worker: a token's session is never carried across fork.
  std::unique_ptr<security::DocumentSigner> signer;
  if (!unusable && options.signing.signs()) {
    try {
      signer = security::module().openSigner(options.signing, *options.signingPin);
    } catch (const std::exception& e) {
      unusable = failedWith(e);
    }
  }
  // The way to the mail server, a connection of this worker's own.
  std::unique_ptr<mailing::Mailer> mailer;
  if (!unusable && options.mail.mails()) {
    try {
      mailing::MailerSetup setup;
      setup.options = options.mail;
      setup.password = options.mailPassword.get();
      setup.nextTurn = options.mailTurn;
      setup.stopping = &stopTaking;
      mailer = mailing::module().openMailer(setup);
    } catch (const std::exception& e) {
      unusable = failedWith(e);
    }
  }
  layout::Breakers breakers;
  job::KindFonts kindFonts;  // made when a kind is first met, for all its documents
  // The files made are finished, in groups, on the finisher's thread while
  // the next ones are made. The outcomes go out in the order the files came;
  // a group's claims are held until the run has recorded its outcomes.
  std::atomic<bool> runGone{false};
  RunsWord word(records);
  std::uint64_t sent = 0;
  bool recording = true;  // the run still records outcomes
  // Sends outcomes to the run and waits for its word that they are recorded.
  const auto report = [&](const Outcome* first, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) appendFrame(bytes, encodeOutcome(first[i]));
    if (runGone || !data::writeAll(results, bytes)) {
      runGone = true;
      return;
    }
    sent += count;
    if (recording && !word.awaitRecorded(sent)) {
      recording = false;
      stopTaking = true;
    }
  };
  FrameReader reader(requests);
  std::string request;
  {
    Finisher finisher([&](std::vector<MadeFile>& files) {
      std::vector<Outcome> outcomes = finishDataFiles(files);
      if (!mailer) {
        report(outcomes.data(), outcomes.size());
        return;
      }
      // One message at a time, each one recorded before the next is sent:
      // a run cut short sends at most one message of this worker again.
      for (std::size_t i = 0; i < outcomes.size(); ++i) {
        mailDocument(files[i], outcomes[i], *mailer, stopTaking || runGone);
        report(&outcomes[i], 1);
      }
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
      if (!unusable) {
        made = makeDataFile(path, output, options, breakers, signer.get(), &kindFonts);
      } else {
        made.path = path;
        made.started = std::chrono::steady_clock::now();
        made.outcome = *unusable;
      }
      const bool serviceFailed = outsideServiceFailed(made);
      finisher.hand(std::move(made));
      // The run may stop on this failure: its word comes before the next file is begun.
      if (serviceFailed) finisher.finishAll();
    }
  }  // the last file is finished here
  return 0;
}

}  // namespace bp::batch
