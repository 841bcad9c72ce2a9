// Writing all of a byte string to a file descriptor.
#pragma once
#include <string_view>

namespace bp::data {

// Writes every byte, going on after interruptions and short writes; false when
// the descriptor takes no more (a full disk, a pipe whose reader is gone).
bool writeAll(int fd, std::string_view bytes);

}  // namespace bp::data
