// The program's own modules: libraries of ours that only some jobs need
// (signing and encryption, mailing), loaded when a job first needs them and
// never unloaded. Each exports one function that gives its table of entry
// points.
#pragma once
#include <string>

namespace bp::data {

// Loads the module `fileName`, found beside the program in a build folder or,
// installed, in PREFIX/lib/ARCH/billprintzenlor beside PREFIX/bin, and returns
// what its function `entryName` gives. Throws Failure "The <role> module
// cannot be loaded: REASON" (or "... has no ENTRY").
const void* loadProgramModule(const char* fileName, const char* entryName, const std::string& role);

}  // namespace bp::data
