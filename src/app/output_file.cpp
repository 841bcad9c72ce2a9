#include "app/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"

namespace bp::app {

void checkOutputPath(const std::string& path, const std::string& cannot) {
  const auto fail = [&](const std::string& reason) { throw data::Failure(cannot + " " + path + ": " + reason); };
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) fail("it is a folder");

  const std::string parent = std::filesystem::path(path).parent_path().string();
  const std::string folder = parent.empty() ? "." : parent;
  if (::stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT) fail("the folder " + folder + " does not exist");
    if (errno == ENOTDIR) fail(folder + " is not a folder");
    fail("no permission to reach the folder " + folder);
  }
  if (!S_ISDIR(status.st_mode)) fail(folder + " is not a folder");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) fail("no permission to write in the folder " + folder);
}

void writeOutputFile(const std::string& path, const std::string& bytes) {
  // Written beside the target and put in its place only when complete.
  data::PlacedFile file(path);
  if (!file.write(bytes) || !file.placeDurably())
    throw data::Failure(data::withSystemReason("Cannot create file " + path, file.error()));
}

}  // namespace bp::app
