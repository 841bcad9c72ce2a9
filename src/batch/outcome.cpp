#include "batch/outcome.h"

#include <array>
#include <charconv>

namespace bp::batch {

namespace {

constexpr std::array<std::string_view, 7> kNames = {"written", "printed", "no-document", "preview-skipped",
                                                    "claimed", "missing", "failed"};

// Fields joined by NUL bytes: none of them holds one (they come from C strings
// and from lines of a file that ends at its first NUL).
constexpr char kSeparator = '\0';

// A decimal number, or `otherwise` when the text is none.
int number(const std::string& text, int otherwise) {
  int value = otherwise;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (error == std::errc() && end == text.data() + text.size()) ? value : otherwise;
}

}  // namespace

std::string_view statusName(Status status) { return kNames[static_cast<std::size_t>(status)]; }

std::string encodeOutcome(const Outcome& outcome) {
  std::string bytes;
  for (const std::string& field : {std::to_string(static_cast<int>(outcome.status)), outcome.kind,
                                   std::to_string(outcome.pages), outcome.output, outcome.error,
                                   std::to_string(outcome.milliseconds), std::string(outcome.isSigned ? "1" : "0")}) {
    bytes += field;
    bytes += kSeparator;
  }
  return bytes;
}

Outcome decodeOutcome(std::string_view bytes) {
  std::array<std::string, 7> fields;
  std::size_t at = 0;
  for (std::string& field : fields) {
    const std::size_t end = bytes.find(kSeparator, at);
    if (end == std::string_view::npos) break;
    field = std::string(bytes.substr(at, end - at));
    at = end + 1;
  }
  Outcome outcome;
  const int status = number(fields[0], -1);
  if (status < 0 || status >= static_cast<int>(kNames.size())) {
    outcome.error = "The worker process answered with an unreadable outcome";
    return outcome;
  }
  outcome.status = static_cast<Status>(status);
  outcome.kind = fields[1];
  outcome.pages = number(fields[2], 0);
  outcome.output = fields[3];
  outcome.error = fields[4];
  outcome.milliseconds = number(fields[5], 0);
  outcome.isSigned = fields[6] == "1";
  return outcome;
}

}  // namespace bp::batch
