// Removing the bill data file after a job that ran to its end.
#pragma once
#include <string>

namespace bp::app {

// Deletes the file at `path` if one exists there. A directory is never removed
// and a failed deletion is ignored. Returns true when something was deleted.
bool deleteDataFile(const std::string& path);

}  // namespace bp::app
