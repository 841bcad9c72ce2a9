// Files the program writes on request (--pdf, --dump-pages).
#pragma once
#include <string>

namespace bp::app {

// Makes sure a file can be written at `path` before the job prints anything:
// its folder must exist and be writable, and `path` must not be a folder. No
// folder is made. Throws data::Failure "<cannot> <path>: <reason>" otherwise,
// `cannot` being the output's own failure text ("Cannot write PDF file").
void checkOutputPath(const std::string& path, const std::string& cannot);

// Writes the bytes to `path`, put in place whole; throws data::Failure
// "Cannot create file <path>: <the system's reason>".
void writeOutputFile(const std::string& path, const std::string& bytes);

}  // namespace bp::app
