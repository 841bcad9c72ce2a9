#include "app/output_file.h"

#include <filesystem>
#include <fstream>

#include "data/failure.h"

namespace bp::app {

void makeParentFolders(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(parent, ignored);
}

void writeOutputFile(const std::string& path, const std::string& bytes) {
  makeParentFolders(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) throw data::Failure("Cannot create file " + path);
}

}  // namespace bp::app
