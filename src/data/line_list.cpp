#include "data/line_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "data/failure.h"
#include "data/unique_fd.h"

namespace bp::data {

const std::size_t LineList::kCapacity = std::size_t{64} * 1024 * 1024;

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

// Cuts bytes into lines as they arrive. Every CR LF, LF and CR is one line end
// and counts two bytes towards the capacity (it is held as CR LF); the text
// ends at the first NUL.
class LineCutter {
 public:
  LineCutter(std::string& text, std::vector<std::uint32_t>& starts) : text_(text), starts_(starts) {
    text_.clear();
    starts_.assign(1, 0);
  }

  // Takes the next bytes; false once the text has ended at a NUL.
  bool take(std::string_view bytes) {
    static constexpr std::string_view kSpecial("\0\r\n", 3);
    std::size_t i = 0;
    while (i < bytes.size()) {
      const std::size_t stop = std::min(bytes.find_first_of(kSpecial, i), bytes.size());
      if (stop > i) {
        afterCr_ = false;
        grow(stop - i);
        text_.append(bytes.substr(i, stop - i));
        i = stop;
        continue;
      }
      const char c = bytes[i++];
      if (c == '\0') return false;
      if (c == '\n' && afterCr_) {  // the LF of a CR LF pair
        afterCr_ = false;
        continue;
      }
      afterCr_ = (c == '\r');
      endLine();
    }
    return true;
  }

  // Closes the last line unless the text ended with a line end (or is empty).
  void finish() {
    if (text_.size() > starts_.back()) {
      starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
  }

 private:
  void endLine() {
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    grow(2);
  }

  void grow(std::size_t bytes) {
    size_ += bytes;
    if (size_ > LineList::kCapacity) throw Failure("Text exceeds memo capacity");
  }

  std::string& text_;
  std::vector<std::uint32_t>& starts_;
  std::size_t size_ = 0;  // of the text held with CR LF line ends
  bool afterCr_ = false;
};

// Up to size bytes of the file into buffer; 0 at its end.
std::size_t readSome(int fd, char* buffer, std::size_t size, const std::string& path) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw Failure("Cannot open file " + path);
  }
}

}  // namespace

void LineList::loadFromFile(const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) throw Failure("Cannot open file " + path);
  loadFromDescriptor(file.get(), path);
}

void LineList::loadFromDescriptor(int fd, const std::string& path) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) throw Failure("Cannot open file " + path);
  std::string text;
  std::vector<std::uint32_t> starts;
  LineCutter cutter(text, starts);
  std::string buffer(kChunkBytes, '\0');
  for (;;) {
    const std::size_t n = readSome(fd, buffer.data(), buffer.size(), path);
    if (n == 0 || !cutter.take(std::string_view(buffer.data(), n))) break;
  }
  cutter.finish();
  text_ = std::move(text);
  starts_ = std::move(starts);
}

void LineList::loadFromBytes(std::string_view bytes) {
  std::string text;
  std::vector<std::uint32_t> starts;
  LineCutter cutter(text, starts);
  cutter.take(bytes);
  cutter.finish();
  text_ = std::move(text);
  starts_ = std::move(starts);
}

int LineList::count() const { return static_cast<int>(starts_.size()) - 1; }

std::string LineList::line(int i) const {
  if (i < 0 || i >= count()) return {};
  const std::size_t start = starts_[static_cast<std::size_t>(i)];
  const std::size_t length = starts_[static_cast<std::size_t>(i) + 1] - start;
  return text_.substr(start, length < kMaxLineBytes ? length : kMaxLineBytes);
}

}  // namespace bp::data
