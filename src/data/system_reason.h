// The system's reason for a failed call, for the end of a message about our
// own output ("Cannot write PDF file out/s29.pdf: No space left on device").
#pragma once
#include <string>

namespace bp::data {

// The English text of an errno value whatever the locale ("No space left on
// device"); "error N" for a value the C library does not know.
std::string systemReason(int error);

// "<message>: <reason>", or the message alone when `error` is 0 (no reason known).
std::string withSystemReason(const std::string& message, int error);

}  // namespace bp::data
