#include "batch/batch_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "batch/path_list.h"
#include "batch/print_file_run.h"
#include "batch/recorder.h"
#include "batch/run_report.h"
#include "batch/worker_pool.h"
#include "data/failure.h"
#include "data/shared_memory.h"
#include "data/system_reason.h"
#include "data/unique_fd.h"
#include "mail/run_inputs.h"
#include "mailing/mailing_module.h"
#include "security/security_module.h"
#include "signing/pin.h"

namespace bp::batch {

namespace {

constexpr auto kTick = std::chrono::milliseconds(250);

// SIGINT and SIGTERM end the run's intake: the handler only wakes the loop.
int wakeWrite = -1;
std::atomic<bool> interrupted{false};

void onStopSignal(int) {
  interrupted = true;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
}

class StopSignals {
 public:
  StopSignals() {
    pipe_.open(O_NONBLOCK);  // without it a stop signal is noticed at the next tick
    wakeWrite = pipe_.write.get();
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
  }
  ~StopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    wakeWrite = -1;
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int fd() const { return pipe_.read.get(); }

 private:
  data::Pipe pipe_;
};

// The output folder, made when missing; throws data::Failure, with the
// system's reason, when it cannot be made or written in.
void prepareFolder(const std::string& folder, const std::string& what) {
  const std::string cannot = "Cannot write " + what + " in the folder " + folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder))
    throw data::Failure(error ? data::withSystemReason(cannot, error.value()) : cannot + ": it is not a folder");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) throw data::Failure(data::withSystemReason(cannot, errno));
}

// DIR/NAME.pdf for each data file, NAME being its name without its
// extension; a second data file of the run with the same NAME gets none.
class OutputNames {
 public:
  explicit OutputNames(std::string folder) : folder_(std::move(folder)) {}

  // The PDF file of the data file, or a failure when another took it.
  std::string outputOf(const std::string& path, std::string& failure) {
    const std::string name = std::filesystem::path(path).stem().string();
    const std::string output = (std::filesystem::path(folder_) / (name + ".pdf")).string();
    const auto [taken, isNew] = takenBy_.emplace(name, path);
    if (!isNew) failure = "The data file " + taken->second + " of this run is written to " + output + " already";
    return output;
  }

 private:
  std::string folder_;
  std::map<std::string, std::string> takenBy_;
};

void printFailure(const std::exception& e) {
  std::fprintf(stderr, "BillPrintZENLOR: %s\n", data::failureMessageText(e.what()).c_str());
}

// The PIN read once, and the key opened and checked with it before anything
// is made; the key is let go again, so that each worker opens its own. The
// password files are read once too.
BatchOptions withSecretsRead(const BatchOptions& options) {
  BatchOptions checked = options;
  if (options.encryption.encrypts())
    checked.passwords = std::make_shared<encryption::Passwords>(security::module().readPasswords(options.encryption));
  if (!options.signing.signs()) return checked;
  auto pin = std::make_shared<signing::Pin>(signing::readPin(options.signing));
  checked.signing.timestampPassword = signing::readTimestampPassword(options.signing);
  { const auto check = security::module().openSigner(checked.signing, *pin); }
  checked.signingPin = std::move(pin);
  return checked;
}

// The mail server's password and the registrar's text read once, and the
// server tried once (its TLS, its certificate, the login) before anything is
// made; a preview needs no server. A preview run keeps every data file: the
// messages are still to be sent.
void prepareMailing(BatchOptions& options) {
  if (!options.mail.mails()) return;
  auto password = std::make_shared<data::Secret>(mail::readPassword(options.mail));
  if (!options.mail.textPath.empty()) options.mailText = mail::readOwnText(options.mail.textPath);
  const mailing::MailingModule& mailing = mailing::module();
  if (options.mail.previews()) {
    prepareFolder(options.mail.previewDir, "message previews");
    options.keep = true;
  } else {
    mailing.checkServer(options.mail, *password);
  }
  options.mailPassword = std::move(password);
}

}  // namespace

int runBatch(const BatchOptions& given) {
  std::unique_ptr<PathList> paths;
  std::unique_ptr<RunReport> report;
  // The pace of the mail the run's processes share: the time of the next free
  // turn, in memory the workers inherit.
  std::optional<data::SharedAtomics<std::int64_t>> mailTurn;
  std::unique_ptr<WorkerPool> pool;
  BatchOptions options;
  try {
    options = withSecretsRead(given);
    prepareMailing(options);
    if (!options.outDir.empty()) prepareFolder(options.outDir, "PDF files");
    if (!options.printFilesDir.empty()) prepareFolder(options.printFilesDir, "print files");
    if (options.mail.rate > 0) options.mailTurn = &mailTurn.emplace(1, "the mail rate")[0];
    if (options.printFilesDir.empty()) pool = std::make_unique<WorkerPool>(options, options.jobs);
    paths = std::make_unique<PathList>(options);
    report = std::make_unique<RunReport>(options.reportPath, options.arguments);
  } catch (const std::exception& e) {
    printFailure(e);
    return 1;
  }

  const StopSignals signals;
  if (!options.printFilesDir.empty()) {
    const std::string stoppedBy = runPrintFiles(options, *paths, *report, interrupted, signals.fd());
    report->showProgress(paths->total(), true);
    report->finish(paths->total(), RunSteps{}, stoppedBy);
    return (!stoppedBy.empty() || report->anyFailed()) ? 1 : 0;
  }
  OutputNames names(options.outDir);
  bool more = true, stopping = false;
  std::string stoppedBy;  // why the run stopped before its end
  std::size_t givenBack = 0;
  {
    Recorder recorder(*report, *pool);
    const auto stops = [&] { return interrupted || !recorder.stopReason().empty(); };
    while (true) {
      while (more && !stops() && pool->hasRoom()) {
        std::string path;
        if (!(more = paths->next(path))) break;
        std::string output, failure;
        if (!options.outDir.empty()) output = names.outputOf(path, failure);
        if (!failure.empty()) {
          recorder.record({Finished{path, failedWith(failure), 0}});
          continue;
        }
        recorder.record(pool->start(path, output));
      }
      if (stops() && !stopping) {
        stopping = true;
        pool->stopTaking();
        pool->tellRecorded();
      }
      if (!pool->busy()) break;
      recorder.record(pool->wait(kTick, interrupted ? -1 : signals.fd()));
      // A list read from a pipe gives its total once it is read to its end.
      report->showProgress(paths->total());
    }
    givenBack = pool->givenBack();
    if (!recorder.stopReason().empty()) stoppedBy = "stopped";
  }
  pool.reset();  // every worker ends
  report->showProgress(paths->total(), true);
  // Interrupted before its end: files were left for the next run.
  if (stoppedBy.empty() && interrupted.exchange(false) && (more || givenBack > 0)) stoppedBy = "interrupted";
  const RunSteps steps{options.signing.signs(), options.encryption.encrypts(),
                       options.mail.mails() && !options.mail.previews(), options.mail.previews()};
  report->finish(paths->total(), steps, stoppedBy);
  return (!stoppedBy.empty() || report->anyFailed()) ? 1 : 0;
}

}  // namespace bp::batch
