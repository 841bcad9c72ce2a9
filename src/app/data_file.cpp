#include "app/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace bp::app {

bool deleteDataFile(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::lstat(path.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace bp::app
