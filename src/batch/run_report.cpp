#include "batch/run_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "data/failure.h"
#include "data/system_reason.h"
#include "data/write_all.h"
#include "json/json_line.h"
#include "text/codec.h"
#include "text/terminal_line.h"

namespace bp::batch {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(250);

std::string duration(double seconds) {
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

std::string reportLine(const std::string& path, const Outcome& outcome, long milliseconds) {
  // Texts are message or path bytes: UTF-8, or GB2312 from a data file.
  const auto shown = [](const std::string& bytes) { return json::Value(text::displayText(bytes).toStdString()); };
  json::Value line;
  if (text::isUtf8(path)) {
    line["path"] = path;
  } else {
    // Shown as GB2312 would show it, and the exact bytes beside it.
    line["path"] = shown(path);
    line["path_base64"] = QByteArray::fromStdString(path).toBase64().toStdString();
  }
  line["status"] = std::string(statusName(outcome.status));
  line["kind"] = outcome.kind.empty() && outcome.status != Status::NoDocument ? json::Value() : shown(outcome.kind);
  line["pages"] = outcome.pages;
  line["output"] = outcome.output.empty() ? json::Value() : shown(outcome.output);
  if (outcome.isSigned) line["signed"] = true;
  if (outcome.status == Status::InPrintFile) line["sequence"] = outcome.sequence;
  if (outcome.mailAsked) {
    line["mailed"] = outcome.mailed;
    if (outcome.mailUncertain) line["mail_uncertain"] = true;
    if (!outcome.mailReply.empty()) line["mail_reply"] = shown(outcome.mailReply);
    if (!outcome.mailPreview.empty()) line["mail_preview"] = shown(outcome.mailPreview);
  }
  line["error"] = outcome.error.empty() ? json::Value() : shown(data::failureMessageText(outcome.error));
  line["ms"] = milliseconds;
  return json::oneLine(line);
}

std::string runLine(const std::vector<std::string>& arguments, std::time_t start) {
  std::tm local{};
  ::localtime_r(&start, &local);
  char time[40];
  std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string started = time;
  if (started.size() > 2) started.insert(started.size() - 2, ":");  // +0800 as +08:00
  json::Value line;
  line["run"] = started;
  line["pid"] = static_cast<long>(::getpid());
  json::Value shown = json::Value::array();
  for (const std::string& argument : arguments) shown.push_back(text::displayText(argument).toStdString());
  line["arguments"] = shown;
  return json::oneLine(line);
}

RunReport::RunReport(const std::string& reportPath, const std::vector<std::string>& arguments)
    : path_(reportPath), terminal_(::isatty(STDERR_FILENO) == 1) {
  if (reportPath.empty()) return;
  // Added to, never emptied: a rerun after a crash keeps what the runs before
  // it recorded, the mail server's replies among it.
  fd_.reset(::open(reportPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!fd_.valid()) throw data::Failure(data::withSystemReason("Cannot create file " + reportPath, errno));
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) {
    const int error = errno;
    throw data::Failure(data::withSystemReason("Cannot write file " + reportPath, error));
  }
  written_ = static_cast<std::size_t>(status.st_size);
  // A run that was killed while writing a line left it unfinished: it is
  // ended, kept as it is, so that this run's lines begin on lines of their own.
  char last = '\n';
  if (failure_.empty() && written_ > 0 && ::pread(fd_.get(), &last, 1, static_cast<off_t>(written_ - 1)) != 1)
    fail(errno);
  if (last != '\n') append("\n");
  append(runLine(arguments, std::time(nullptr)) + "\n");
  if (!failure_.empty()) throw data::Failure(failure_);
}

bool RunReport::add(const std::string& path, const Outcome& outcome, long milliseconds) {
  if (!writeLine(path, outcome, milliseconds)) return false;
  ++counts_[static_cast<std::size_t>(outcome.status)];
  ++done_;
  pages_ += outcome.pages;
  if (!outcome.output.empty()) ++pdfs_;
  if (outcome.isSigned) ++signed_;
  if (outcome.mailed) ++mailed_;
  if (!outcome.mailPreview.empty()) ++mailPreviews_;
  tell(path, outcome);
  return true;
}

bool RunReport::addNote(const std::string& path, const Outcome& outcome, long milliseconds) {
  if (!writeLine(path, outcome, milliseconds)) return false;
  tell(path, outcome);
  return true;
}

bool RunReport::addPrintFile(const PrintFileOutcome& outcome) {
  if (!failure_.empty()) return false;
  if (fd_.valid() && !append(printFileLine(outcome) + "\n")) return false;
  if (outcome.placed) ++printFiles_;
  if (!outcome.error.empty()) say(outcome.path + ": " + outcome.error);
  return true;
}

bool RunReport::writeLine(const std::string& path, const Outcome& outcome, long milliseconds) {
  if (!failure_.empty()) return false;
  if (!fd_.valid()) return true;
  return append(reportLine(path, outcome, milliseconds) + "\n");
}

bool RunReport::append(const std::string& bytes) {
  if (!failure_.empty()) return false;
  if (!data::writeAllAt(fd_.get(), bytes, written_)) return fail(errno);
  written_ += bytes.size();
  unsynced_ = true;
  return true;
}

bool RunReport::sync() {
  if (!fd_.valid() || !unsynced_) return true;
  if (::fsync(fd_.get()) != 0) return fail(errno);
  unsynced_ = false;
  return true;
}

bool RunReport::fail(int error) {
  if (failure_.empty()) failure_ = data::withSystemReason("Cannot write file " + path_, error);
  // What a line that did not fit left behind goes: the report ends with a whole line.
  [[maybe_unused]] const int cut = ::ftruncate(fd_.get(), static_cast<off_t>(written_));
  return false;
}

void RunReport::tell(const std::string& path, const Outcome& outcome) {
  if (outcome.status == Status::Failed || (!outcome.error.empty() && outcome.status != Status::PreviewSkipped)) {
    clearProgress();
    const QString message = text::displayText(data::failureMessageText(outcome.error));
    std::fprintf(stderr, "BillPrintZENLOR: %s: %s\n", text::terminalLine(text::displayText(path)).c_str(),
                 text::terminalLine(message).c_str());
    std::fflush(stderr);
  }
}

void RunReport::say(const std::string& message) {
  clearProgress();
  std::fprintf(stderr, "BillPrintZENLOR: %s\n",
               text::terminalLine(text::displayText(data::failureMessageText(message))).c_str());
  std::fflush(stderr);
}

void RunReport::showProgress(std::optional<long> total, bool force) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastProgress_ < kProgressInterval) return;
  lastProgress_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
  std::string line = std::to_string(done_);
  if (total) line += " / " + std::to_string(*total);
  char figures[64];
  std::snprintf(figures, sizeof figures, " data files, %.1f/s", rate);
  line += figures;
  if (total && rate > 0 && *total >= done_)
    line += ", " + duration(static_cast<double>(*total - done_) / rate) + " left";
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
  progressShown_ = true;
}

void RunReport::clearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stderr);
  progressShown_ = false;
}

void RunReport::finish(std::optional<long> total, const RunSteps& steps, const std::string& stopped) {
  clearProgress();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const long documents = count(Status::Written) + count(Status::Printed) + count(Status::InPrintFile);
  std::string line = std::to_string(done_) + (total ? " of " + std::to_string(*total) : "") + " data files";
  // "N what" for each count, joined by commas.
  const auto counted = [](std::string& list, long n, std::string_view what) {
    list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + std::string(what);
  };
  std::string statuses;
  for (std::size_t i = 0; i < counts_.size(); ++i)
    if (counts_[i] != 0) counted(statuses, counts_[i], statusName(static_cast<Status>(i)));
  if (!statuses.empty()) line += ": " + statuses;
  std::string stepCounts;
  if (steps.signs) counted(stepCounts, signed_, "signed");
  if (steps.encrypts) counted(stepCounts, pdfs_, "encrypted");
  if (steps.mails) counted(stepCounts, mailed_, "mailed");
  if (steps.previewsMail) counted(stepCounts, mailPreviews_, "mail previews");
  if (printFiles_ > 0) counted(stepCounts, printFiles_, printFiles_ == 1 ? "print file" : "print files");
  if (!stepCounts.empty()) line += "; " + stepCounts;
  char figures[128];
  std::snprintf(figures, sizeof figures, "; %ld pages in %.1f s, %.1f documents/s", pages_, seconds,
                seconds > 0 ? static_cast<double>(documents) / seconds : 0.0);
  line += figures;
  if (!stopped.empty()) line += "; " + stopped + ", the rest not started";
  std::fprintf(stderr, "BillPrintZENLOR: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace bp::batch
