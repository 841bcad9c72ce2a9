// A small file system of the test's own (tmpfs, mounted inside a temporary
// folder and unmounted again), for outputs that meet a full disk.
#pragma once
#include <cstddef>
#include <string>

namespace bp::test {

class SmallFileSystem {
 public:
  // Why none can be mounted here, or "" when one can (mounting needs root).
  static std::string unavailable();

  // Mounts a tmpfs of `bytes` (whole pages) at `folder`, which must exist;
  // `inodes` limits its files and folders (0: tmpfs's default). Throws
  // std::runtime_error when it cannot.
  SmallFileSystem(std::string folder, std::size_t bytes, std::size_t inodes = 0);
  ~SmallFileSystem();  // unmounts it, with everything on it
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  const std::string& folder() const { return folder_; }
  // Fills what is left of it with one file, `name`.
  void fill(const std::string& name) const;

 private:
  std::string folder_;
};

}  // namespace bp::test
