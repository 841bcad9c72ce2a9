#include "batch/print_file_outcome.h"

#include <nlohmann/json.hpp>

#include "batch/message_pack.h"
#include "data/failure.h"
#include "json/json_line.h"
#include "text/codec.h"

namespace bp::batch {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PrintFileOutcome, path, manifest, placed, mailpieces, pages, sheets, sha256, printer,
                                   job, error, milliseconds)

std::string printFileLine(const PrintFileOutcome& outcome) {
  const auto shown = [](const std::string& bytes) { return json::Value(text::displayText(bytes).toStdString()); };
  json::Value line;
  line["print_file"] = shown(outcome.path);
  line["manifest"] = shown(outcome.manifest);
  line["mailpieces"] = outcome.mailpieces;
  line["pages"] = outcome.pages;
  line["sheets"] = outcome.sheets;
  line["sha256"] = outcome.placed ? json::Value(outcome.sha256) : json::Value();
  if (!outcome.printer.empty()) {
    line["printer"] = shown(outcome.printer);
    line["job"] = outcome.job > 0 ? json::Value(outcome.job) : json::Value();
  }
  line["error"] = outcome.error.empty() ? json::Value() : shown(data::failureMessageText(outcome.error));
  line["ms"] = outcome.milliseconds;
  return json::oneLine(line);
}

std::string encodePrintFileOutcome(const PrintFileOutcome& outcome) { return toMessagePack(outcome); }

PrintFileOutcome decodePrintFileOutcome(std::string_view bytes) {
  if (std::optional<PrintFileOutcome> outcome = fromMessagePack<PrintFileOutcome>(bytes)) return *std::move(outcome);
  PrintFileOutcome broken;
  broken.error = "The worker process answered with an unreadable print file outcome";
  return broken;
}

}  // namespace bp::batch
