#include "app/warm_up.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "data/text_ops.h"
#include "layout/line_breaker.h"
#include "reports/document.h"
#include "text/fonts.h"
#include "text/measure.h"

namespace bp::app {

std::string peekDocumentKind(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::array<char, 64> head{};
  ssize_t got = 0;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head.data(), head.size());
  ::close(fd);
  if (got <= 0) return {};
  std::string line(head.data(), static_cast<std::size_t>(got));
  line = line.substr(0, line.find_first_of("\r\n"));
  return data::trim(line);
}

void warmUpForJob(const std::string& dataFilePath) {
  text::installFonts();
  text::warmUpText();
  // Any failure here is the job's to meet and report, not the warm-up's.
  try {
    layout::Breakers breakers;
    reports::createDocument(peekDocumentKind(dataFilePath), breakers);
  } catch (...) {
  }
}

}  // namespace bp::app
