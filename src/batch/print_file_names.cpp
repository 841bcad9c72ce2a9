#include "batch/print_file_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"

namespace bp::batch {

namespace {

constexpr std::string_view kReserved = ".reserved";

// The file open on `fd` is still the one at `path`.
bool stillThere(int fd, const std::string& path) {
  struct stat opened {}, now {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &now) == 0 && opened.st_dev == now.st_dev &&
         opened.st_ino == now.st_ino;
}

}  // namespace

std::string printFileName(std::time_t start, int shard, int number) {
  std::tm local{};
  ::localtime_r(&start, &local);
  char time[32];
  std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", &local);
  char name[96];
  std::snprintf(name, sizeof name, "%s-s%d-%04d", time, shard, number);
  return name;
}

PrintFileNames::PrintFileNames(std::string folder, std::time_t start, int shard)
    : folder_(std::move(folder)), start_(start), shard_(shard) {}

PrintFileName PrintFileNames::next() {
  const std::filesystem::path folder(folder_);
  for (;;) {
    PrintFileName name;
    name.number = ++number_;
    name.name = printFileName(start_, shard_, name.number);
    name.pdf = (folder / (name.name + ".pdf")).string();
    name.manifest = (folder / (name.name + ".csv")).string();
    name.reservation = (folder / ("." + name.name + ".reserved")).string();
    name.lock = std::make_shared<data::UniqueFd>(
        ::open(name.reservation.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!name.lock->valid()) {
      if (errno == EEXIST) continue;
      throw data::Failure(data::withSystemReason("Cannot reserve the print file " + name.pdf, errno));
    }
    // Another run's sweep may have taken it between its making and the lock:
    // the number is tried again.
    ::flock(name.lock->get(), LOCK_EX);
    if (!stillThere(name.lock->get(), name.reservation)) {
      --number_;
      continue;
    }
    // Checked only after the reservation is made: a run that placed these
    // files removed its reservation after placing them.
    if (::access(name.pdf.c_str(), F_OK) == 0 || ::access(name.manifest.c_str(), F_OK) == 0) {
      release(name);
      continue;
    }
    return name;
  }
}

void PrintFileNames::release(const PrintFileName& name) { ::unlink(name.reservation.c_str()); }

void PrintFileNames::sweep() const {
  std::error_code error;
  bool removed = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string file = entry.path().filename().string();
    if (file.size() <= 1 + kReserved.size() || file[0] != '.' || !file.ends_with(kReserved)) continue;
    const std::string path = entry.path().string();
    const data::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !stillThere(fd.get(), path)) continue;
    const std::string name = file.substr(1, file.size() - 1 - kReserved.size());
    const std::filesystem::path folder(folder_);
    if (::access((folder / (name + ".pdf")).c_str(), F_OK) != 0) ::unlink((folder / (name + ".csv")).c_str());
    ::unlink(path.c_str());
    removed = true;
  }
  if (removed) data::syncFolder(folder_);
}

}  // namespace bp::batch
