// What became of one data file in a batch run, as the report tells it.
#pragma once
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "data/data_file.h"

namespace bp::batch {

enum class Status {
  Written,         // the document is in its PDF file
  Printed,         // the scheduler accepted the document's print job
  InPrintFile,     // the document is a mailpiece of a print file put in place (output, sequence)
  NoDocument,      // the first line selects no document: nothing to print, no error
  PreviewSkipped,  // the file asks for a preview, which a printing batch does not show; kept
  Claimed,         // another run holds the file
  Missing,         // no file at the path (done by an earlier run, or never there)
  Failed,          // the file is kept; error says why
};

std::string_view statusName(Status status);

struct Outcome {
  Status status = Status::Failed;
  std::string kind;       // the trimmed first line, when the file was read
  int pages = 0;          // pages of the document written or printed
  std::string output;     // the PDF file written (the print file, for a mailpiece)
  int sequence = 0;       // a mailpiece's sequence in its print file, from 1
  std::string error;      // the failure, or a note on a document that was done
  bool isSigned = false;  // the PDF written carries the registrar's signature
  long milliseconds = 0;  // from taking the file up to its end
  std::string service;    // the outside service whose failure this is (data::ServiceFailure), or ""
  // A mailing run: the document was to be mailed; whether the server took it
  // and its reply, or the preview file written instead; or whether the
  // server may have it though it did not say so in time.
  bool mailAsked = false;
  bool mailed = false;
  bool mailUncertain = false;
  std::string mailReply;
  std::string mailPreview;
  // The document is done and the run does not keep files: the run deletes the
  // data file once its report line is on disk, while it is still the file
  // that was loaded (`loaded`; nullopt: it changed while it was read).
  bool deleteWhenRecorded = false;
  std::optional<data::FileIdentity> loaded;
};

// A failure: the data file is kept.
inline Outcome failedWith(std::string error) {
  Outcome outcome;
  outcome.error = std::move(error);
  return outcome;
}
// The same for a thrown failure, naming the outside service that failed, if any.
Outcome failedWith(const std::exception& failure);

// The outcome as bytes for the pipe between a worker and the run, and back.
std::string encodeOutcome(const Outcome& outcome);
Outcome decodeOutcome(std::string_view bytes);

}  // namespace bp::batch
