// The bill data file as an ordered list of lines (GB2312 bytes, never converted).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bp::data {

class LineList {
 public:
  // At most this many bytes of a line are returned by line().
  static constexpr std::size_t kMaxLineBytes = 4096;
  // The most text the list holds (after line ends are rewritten as CR LF);
  // more fails with "Text exceeds memo capacity".
  static const std::size_t kCapacity;

  // Replaces the contents with the lines of the file. Fails with
  // "Cannot open file <path>" (missing, empty path, a directory, no read access).
  void loadFromFile(const std::string& path);
  // The same from a file already open for reading at `fd` (read from where it
  // stands to its end; the descriptor stays open). `path` names it in failures.
  void loadFromDescriptor(int fd, const std::string& path);
  // Replaces the contents with the lines of the given bytes (same rules).
  void loadFromBytes(std::string_view bytes);

  int count() const;
  // Line i, at most its first kMaxLineBytes bytes; empty for i < 0 or i >= count().
  std::string line(int i) const;

 private:
  // The lines one after another without their line ends; line i is
  // text_[starts_[i], starts_[i + 1]).
  std::string text_;
  std::vector<std::uint32_t> starts_{0};
};

}  // namespace bp::data
