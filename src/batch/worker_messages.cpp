#include "batch/worker_messages.h"

#include <charconv>
#include <string_view>

namespace bp::batch {

namespace {

constexpr char kSeparator = '\0';
constexpr std::string_view kStops = " stops";

}  // namespace

std::string encodeRequest(const std::string& path, const std::string& output) { return path + kSeparator + output; }

Request decodeRequest(const std::string& message) {
  const std::size_t split = message.find(kSeparator);
  return Request{message.substr(0, split), split == std::string::npos ? "" : message.substr(split + 1)};
}

std::string encodeRecorded(std::uint64_t count, bool runStops) {
  return std::to_string(count) + (runStops ? std::string(kStops) : "");
}

std::optional<Recorded> decodeRecorded(const std::string& message) {
  Recorded word;
  const char* end = message.data() + message.size();
  const auto [rest, error] = std::from_chars(message.data(), end, word.count);
  if (error != std::errc()) return std::nullopt;
  word.runStops = std::string_view(rest, static_cast<std::size_t>(end - rest)) == kStops;
  return word;
}

}  // namespace bp::batch
