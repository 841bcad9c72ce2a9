// Writing all of a byte string to a file descriptor.
#pragma once
#include <cstddef>
#include <string_view>

namespace bp::data {

// Writes every byte, going on after interruptions and short writes; false, errno
// telling why, when the descriptor takes no more (a full disk, a pipe whose
// reader is gone).
bool writeAll(int fd, std::string_view bytes);
// The same, from `offset` in the file on, whatever the file's position.
bool writeAllAt(int fd, std::string_view bytes, std::size_t offset);

}  // namespace bp::data
