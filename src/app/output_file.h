// Files the program writes on request (--pdf, --dump-pages).
#pragma once
#include <string>

namespace bp::app {

// Creates the missing folders above `path`, so that "--pdf out/a.pdf" works in
// a fresh checkout. A folder that cannot be made is left to the write to report.
void makeParentFolders(const std::string& path);

// Writes the bytes to `path`; throws data::Failure "Cannot create file <path>".
void writeOutputFile(const std::string& path, const std::string& bytes);

}  // namespace bp::app
