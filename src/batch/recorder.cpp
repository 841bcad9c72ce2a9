#include "batch/recorder.h"

#include "data/data_file.h"

namespace bp::batch {

void Recorder::record(const std::vector<Finished>& files) {
  if (files.empty() || !report_.failure().empty()) return;  // after a failed line nothing is recorded
  std::size_t written = 0;
  for (const Finished& file : files) {
    if (!report_.add(file.path, file.outcome, file.milliseconds)) break;
    ++written;
    if (streak_.count(file.outcome) && stopReason_.empty()) stop(streak_.message());
  }
  if (report_.sync()) {
    for (std::size_t i = 0; i < written; ++i) {
      deleteWhenDue(files[i]);
      pool_.recorded(files[i]);
    }
  }
  if (!report_.failure().empty()) {
    // Nothing further is counted done: the workers stop, and no data file is deleted any more.
    stop(report_.failure());
    pool_.recordNoMore();
    return;
  }
  pool_.tellRecorded();
}

void deleteDataFileWhenDue(RunReport& report, const std::string& path, const Outcome& outcome, long milliseconds) {
  if (!outcome.deleteWhenRecorded) return;
  const std::string note = data::deletionNote(data::deleteLoadedDataFile(path, outcome.loaded), path);
  if (note.empty()) return;
  Outcome noted = outcome;
  noted.error = note;
  report.addNote(path, noted, milliseconds);
}

void Recorder::deleteWhenDue(const Finished& file) {
  deleteDataFileWhenDue(report_, file.path, file.outcome, file.milliseconds);
}

void Recorder::stop(const std::string& reason) {
  if (stopReason_.empty()) {
    stopReason_ = reason;
    pool_.stopTaking();
  }
  report_.say(reason);
}

}  // namespace bp::batch
