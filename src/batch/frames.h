// Messages between the run and its worker processes over pipes: each message
// is its length (4 bytes, host order) followed by its bytes.
#pragma once
#include <string>

namespace bp::batch {

// Writes the whole message; false when the other end is gone.
bool writeFrame(int fd, const std::string& message);

// Reads one whole message; false at the end of the pipe (the other end closed
// or died) or on a broken message.
bool readFrame(int fd, std::string& message);

}  // namespace bp::batch
