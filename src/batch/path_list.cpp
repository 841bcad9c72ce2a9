#include "batch/path_list.h"

#include <sys/stat.h>

#include "data/failure.h"
#include "data/text_ops.h"

namespace bp::batch {

namespace {

// One line of the list without its line end; false at the end of the list.
bool readLine(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  return c != EOF || !line.empty();
}

bool seekable(std::FILE* file) {
  struct stat status {};
  return ::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

PathList::PathList(const BatchOptions& options) : options_(options) {
  if (options.listPath == "-") {
    list_ = stdin;
  } else if (!options.listPath.empty()) {
    list_ = std::fopen(options.listPath.c_str(), "re");
    if (!list_) throw data::Failure("Cannot open file " + options.listPath);
    ownList_ = true;
  }
  if (!list_ || seekable(list_)) {
    const long start = list_ ? std::ftell(list_) : 0;
    total_ = countShard();
    if (list_) std::fseek(list_, start, SEEK_SET);
    fileIndex_ = 0;
    position_ = 0;
    given_ = 0;
  }
}

PathList::~PathList() {
  if (ownList_) std::fclose(list_);
}

long PathList::countShard() {
  long count = 0;
  std::string path;
  while (next(path)) ++count;
  return count;
}

bool PathList::nextOfAll(std::string& path) {
  while (fileIndex_ < options_.files.size()) {
    path = data::trim(options_.files[fileIndex_++]);
    if (!path.empty()) return true;
  }
  std::string line;
  while (list_ && readLine(list_, line)) {
    path = data::trim(line);
    if (!path.empty()) return true;
  }
  return false;
}

bool PathList::next(std::string& path) {
  while (nextOfAll(path)) {
    const long place = position_++;
    if (place % options_.shardCount == options_.shardIndex) {
      ++given_;
      return true;
    }
  }
  if (!total_) total_ = given_;
  return false;
}

}  // namespace bp::batch
