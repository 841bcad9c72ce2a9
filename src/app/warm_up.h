// Work the print job will need, done while the start timer runs: the job finds
// the fonts measured and its document's template built once before.
#pragma once
#include <string>

namespace bp::app {

// The document kind on the first line of the file at `path`, read without
// waiting (a pipe or device gives nothing) and without loading the rest;
// "" when it cannot be read.
std::string peekDocumentKind(const std::string& path);

// Sets up fonts and text measuring, then builds and frees the document of the
// kind the data file names, so that its captions are measured and its
// pictures decoded before the job starts. Reads nothing the job relies on:
// the job loads the file itself when the timer fires. Throws only when the
// fonts cannot be set up.
void warmUpForJob(const std::string& dataFilePath);

}  // namespace bp::app
