#include "app/runtime_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace bp::app {

namespace {

std::string temporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = (tmpdir && *tmpdir) ? tmpdir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string userName(uid_t uid) {
  if (const passwd* entry = ::getpwuid(uid); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
  return std::to_string(uid);
}

}  // namespace

std::string provideRuntimeFolder() {
  if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given) return {};
  const uid_t uid = ::geteuid();
  const std::string folder = temporaryFolder() + "/runtime-" + userName(uid);
  ::mkdir(folder.c_str(), 0700);  // may exist already: checked below
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != uid) return {};
  if ((status.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return {};
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return folder;
}

}  // namespace bp::app
