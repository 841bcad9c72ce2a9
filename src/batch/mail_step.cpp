#include "batch/mail_step.h"

#include <chrono>
#include <filesystem>

#include "mail/maybe_delivered.h"

namespace bp::batch {

namespace {

constexpr const char* kRunStopped = "The run stopped before the document was mailed; it is mailed by the next run";

// The document is written, not mailed: it stays for the next run.
void keepUnmailed(Outcome& outcome, const Outcome& failure) {
  outcome.status = Status::Failed;
  outcome.error = failure.error;
  outcome.service = failure.service;
  outcome.deleteWhenRecorded = false;
}

}  // namespace

void mailDocument(const MadeFile& made, Outcome& outcome, mailing::Mailer& mailer, bool runStops,
                  const std::function<bool()>& mayEnd) {
  if (outcome.status != Status::Written) return;
  // The document's time includes its mailing.
  const struct Timed {
    const MadeFile& made;
    Outcome& outcome;
    ~Timed() {
      outcome.milliseconds = static_cast<long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - made.started)
              .count());
    }
  } timed{made, outcome};
  outcome.mailAsked = true;
  if (!made.letter) {
    keepUnmailed(outcome, failedWith(made.letterProblem));
    return;
  }
  if (runStops) {
    keepUnmailed(outcome, failedWith(kRunStopped));
    return;
  }
  bool stopped = false;  // the message was given up before its end
  std::function<bool()> beforeTheEnd;
  if (mayEnd)
    beforeTheEnd = [&mayEnd, &stopped] {
      stopped = !mayEnd();
      return !stopped;
    };
  try {
    const std::string name = std::filesystem::path(outcome.output).stem().string();
    const mailing::Sent sent = mailer.mail(*made.letter, made.message, name, beforeTheEnd);
    if (sent.previewed) {
      outcome.mailPreview = sent.text;
    } else {
      outcome.mailed = true;
      outcome.mailReply = sent.text;
    }
  } catch (const mail::MaybeDelivered& e) {
    keepUnmailed(outcome, failedWith(e));
    outcome.mailUncertain = true;
  } catch (const std::exception& e) {
    keepUnmailed(outcome, stopped ? failedWith(kRunStopped) : failedWith(e));
  } catch (...) {
    keepUnmailed(outcome, failedWith("Unknown failure"));
  }
}

}  // namespace bp::batch
