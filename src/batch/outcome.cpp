#include "batch/outcome.h"

#include <array>
#include <charconv>

#include "data/failure.h"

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

// A file's identity as numbers joined by blanks (each as its bits, unsigned):
// "" for none.
std::string identityText(const std::optional<data::FileIdentity>& identity) {
  if (!identity) return {};
  std::string text;
  for (const unsigned long long number :
       {static_cast<unsigned long long>(identity->device), static_cast<unsigned long long>(identity->inode),
        static_cast<unsigned long long>(identity->size), static_cast<unsigned long long>(identity->modified.tv_sec),
        static_cast<unsigned long long>(identity->modified.tv_nsec)})
    text += (text.empty() ? "" : " ") + std::to_string(number);
  return text;
}

std::optional<data::FileIdentity> identityFrom(const std::string& text) {
  std::array<unsigned long long, 5> numbers{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0 && (at == end || *at++ != ' ')) return std::nullopt;
    const auto [next, error] = std::from_chars(at, end, numbers[i]);
    if (error != std::errc()) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  data::FileIdentity identity;
  identity.device = static_cast<dev_t>(numbers[0]);
  identity.inode = static_cast<ino_t>(numbers[1]);
  identity.size = static_cast<off_t>(numbers[2]);
  identity.modified.tv_sec = static_cast<time_t>(numbers[3]);
  identity.modified.tv_nsec = static_cast<long>(numbers[4]);
  return identity;
}

}  // namespace

std::string_view statusName(Status status) { return kNames[static_cast<std::size_t>(status)]; }

Outcome failedWith(const std::exception& failure) {
  Outcome outcome = failedWith(std::string(failure.what()));
  if (const auto* service = dynamic_cast<const data::ServiceFailure*>(&failure)) outcome.service = service->service();
  return outcome;
}

std::string encodeOutcome(const Outcome& outcome) {
  std::string bytes;
  for (const std::string& field :
       {std::to_string(static_cast<int>(outcome.status)), outcome.kind, std::to_string(outcome.pages), outcome.output,
        outcome.error, std::to_string(outcome.milliseconds), std::string(outcome.isSigned ? "1" : "0"),
        outcome.service, std::string(outcome.deleteWhenRecorded ? "1" : "0"), identityText(outcome.loaded),
        std::string(outcome.mailAsked ? "1" : "0"), std::string(outcome.mailed ? "1" : "0"), outcome.mailReply,
        outcome.mailPreview, std::string(outcome.mailUncertain ? "1" : "0")}) {
    bytes += field;
    bytes += kSeparator;
  }
  return bytes;
}

Outcome decodeOutcome(std::string_view bytes) {
  std::array<std::string, 15> fields;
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
  outcome.service = fields[7];
  outcome.deleteWhenRecorded = fields[8] == "1";
  outcome.loaded = identityFrom(fields[9]);
  outcome.mailAsked = fields[10] == "1";
  outcome.mailed = fields[11] == "1";
  outcome.mailReply = fields[12];
  outcome.mailPreview = fields[13];
  outcome.mailUncertain = fields[14] == "1";
  return outcome;
}

}  // namespace bp::batch
