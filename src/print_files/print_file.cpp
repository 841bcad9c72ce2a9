#include "print_files/print_file.h"

#include "data/failure.h"
#include "data/placed_file.h"

namespace bp::print_files {

// The interface only, for now: the writer follows.
struct PrintFile::Impl {
  std::string path;
};

PrintFile::PrintFile(const std::string& path, const PrintFileOptions&) : d_(std::make_unique<Impl>()) {
  d_->path = path;
}

PrintFile::~PrintFile() = default;

PlacedPiece PrintFile::add(const engine::PageStore&, const Mailpiece&) {
  throw data::Failure("Cannot write print file " + d_->path + ": not built yet");
}

int PrintFile::mailpieces() const { return 0; }

int PrintFile::pages() const { return 0; }

PrintFile::Finished PrintFile::finish() {
  throw data::Failure("Cannot write print file " + d_->path + ": not built yet");
}

}  // namespace bp::print_files
