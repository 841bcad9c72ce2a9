// A temporary folder for one test, removed with everything in it.
#pragma once
#include <string>
#include <vector>

namespace bp::test {

class TempDir {
 public:
  // mode 0755, so that CUPS filters running as another user can enter it
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // A subfolder (created with its parents, mode 0755).
  std::string folder(const std::string& name, int mode = 0755) const;

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
// A file with a PIN or password in it: readable by its owner alone (0600), as
// the program asks of such files.
void writeSecretFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);

}  // namespace bp::test
