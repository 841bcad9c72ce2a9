// The messages between the run and a worker, each one frame (batch/frames.h):
// the run's requests, and its word on the outcomes the worker sent. The
// outcomes themselves are batch/outcome.h's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bp::batch {

// A request: the data file and the PDF file to write ("" to print).
struct Request {
  std::string path;
  std::string output;
};
std::string encodeRequest(const std::string& path, const std::string& output);
Request decodeRequest(const std::string& message);

// The run's word on a worker's outcomes, on a pipe of its own: how many of
// them (all told) it has recorded, their report lines on disk and the data
// files due deleted; and whether the run stops. The worker holds the claims
// of the files it answered for until they are recorded, and after a failure
// of an outside service begins no further file before the run's word on it.
struct Recorded {
  std::uint64_t count = 0;
  bool runStops = false;
};
std::string encodeRecorded(std::uint64_t count, bool runStops);
// Nothing when the message is no such word.
std::optional<Recorded> decodeRecorded(const std::string& message);

}  // namespace bp::batch
