// Loading a line list from arbitrary bytes, from memory and from a file, and
// comparing every line with a plain reading of the line rules: the text ends at
// the first NUL; CR LF, LF and CR each end a line; a line end at the very end
// opens no further line.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/failure.h"
#include "data/line_list.h"

namespace {

std::vector<std::string> expectedLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::vector<std::string> lines;
  std::string current;
  bool open = false;  // a line has started since the last line end
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

void check(const bp::data::LineList& list, const std::vector<std::string>& expected) {
  if (list.count() != static_cast<int>(expected.size())) __builtin_trap();
  for (int i = 0; i < list.count(); ++i) {
    const std::string& want = expected[static_cast<std::size_t>(i)];
    if (list.line(i) != want.substr(0, bp::data::LineList::kMaxLineBytes)) __builtin_trap();
  }
  if (!list.line(-1).empty() || !list.line(list.count()).empty()) __builtin_trap();
}

std::string filePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/fuzz_line_list.XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  filePath = name;
  std::atexit([] { unlink(filePath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bp::data::LineList fromBytes;
  fromBytes.loadFromBytes(bytes);  // far below the capacity: no failure
  check(fromBytes, expectedLines(bytes));

  // The file is read in chunks of 64 KiB: a filler puts the input's first
  // bytes right at the first chunk boundary, so a CR LF can straddle it. Only
  // a CR or a NUL can read differently there; other inputs skip the slow file.
  if (bytes.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos) return 0;
  const std::string filler(65536 - data[0] % 4, 'x');
  const std::string_view rest = bytes.substr(1);
  std::string file = filler;
  file.append(rest);
  const int fd = open(filePath.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) std::abort();
  close(fd);
  bp::data::LineList fromFile;
  fromFile.loadFromFile(filePath);
  // The filler holds no line end: it only lengthens the first line.
  std::vector<std::string> expected = expectedLines(rest);
  if (expected.empty()) expected.emplace_back();
  expected.front().insert(0, filler);
  check(fromFile, expected);
  return 0;
}
