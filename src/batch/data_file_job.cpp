#include "batch/data_file_job.h"

#include <exception>
#include <optional>

#include "batch/claim.h"
#include "data/data_file.h"
#include "data/line_list.h"
#include "data/text_ops.h"
#include "engine/passes.h"
#include "pdf/pdf_passes.h"
#include "printing/printer_output.h"
#include "reports/document.h"

namespace bp::batch {

namespace {

// Loads the claimed file; the identity is kept only when the file did not
// change while it was read, so that a changed file is never deleted.
std::optional<data::FileIdentity> load(data::LineList& lines, int fd, const std::string& path) {
  const std::optional<data::FileIdentity> before = data::identityOf(fd);
  lines.loadFromDescriptor(fd, path);
  const std::optional<data::FileIdentity> after = data::identityOf(fd);
  return (before && after && *before == *after) ? after : std::nullopt;
}

// The single job's document, made and put out; false when the file asks for a
// preview that a printing batch does not show.
bool makeDocument(reports::Document& document, const data::LineList& lines, const std::string& output,
                  const BatchOptions& options, Outcome& outcome) {
  document.setInputs(options.fieldDelimiter, options.quoteMark, lines);
  document.TotalPages = engine::preparePassCount(document);

  if (!output.empty()) {
    outcome.pages = pdf::pdfPassStreamed(document, output);
    outcome.status = Status::Written;
    outcome.output = output;
    return true;
  }
  if (data::trim(lines.line(1)) == "1") return false;
  const engine::PageStore pages = printing::printOnPrinter(document, options.printerName, false);
  outcome.pages = static_cast<int>(pages.pages.size());
  outcome.status = Status::Printed;
  return true;
}

}  // namespace

Outcome runDataFile(const std::string& path, const std::string& output, const BatchOptions& options,
                    layout::Breakers& breakers) {
  Outcome outcome;
  const Claim claim(path);
  switch (claim.result()) {
    case Claim::Result::Missing:
      outcome.status = Status::Missing;
      return outcome;
    case Claim::Result::Held:
      outcome.status = Status::Claimed;
      return outcome;
    case Claim::Result::Unopenable:
      outcome.error = "Cannot open file " + path;
      return outcome;
    case Claim::Result::Taken:
      break;
  }
  std::string kind;
  try {
    data::LineList lines;
    const std::optional<data::FileIdentity> loaded = load(lines, claim.fd(), path);
    kind = data::trim(lines.line(0));
    outcome.kind = kind;
    if (std::unique_ptr<reports::Document> document = reports::createDocument(kind, breakers)) {
      if (!makeDocument(*document, lines, output, options, outcome)) {
        outcome.status = Status::PreviewSkipped;
        outcome.error = "The data file asks for a preview, which a printing batch does not show; it is kept";
        return outcome;
      }
    } else {
      outcome.status = Status::NoDocument;
    }
    if (!options.keep) outcome.error = data::deletionNote(data::deleteLoadedDataFile(path, loaded), path);
  } catch (const std::exception& e) {
    outcome = failedWith(e.what());
    outcome.kind = kind;
  } catch (...) {
    outcome = failedWith("Unknown failure");
    outcome.kind = kind;
  }
  return outcome;
}

}  // namespace bp::batch
