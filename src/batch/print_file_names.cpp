#include "batch/print_file_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "batch/claim.h"
#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "data/write_all.h"

namespace bp::batch {

namespace {

constexpr std::string_view kReserved = ".reserved";

// The file open on `fd` is still the one at `path`.
bool stillThere(int fd, const std::string& path) {
  struct stat opened {
  }, now{};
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

namespace {

constexpr std::string_view kRecorded = "recorded";

bool writeDurably(int fd, const std::string& bytes) { return data::writeAll(fd, bytes) && ::fdatasync(fd) == 0; }

// What a reservation says: its data files, and whether they are recorded.
struct Reserved {
  std::vector<ReservedFile> files;
  bool recorded = false;
};

std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex.append({digits[byte >> 4], digits[byte & 15]});
  }
  return hex;
}

std::string bytesOf(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

Reserved readReservation(int fd) {
  Reserved reserved;
  std::string text, chunk(4096, '\0');
  for (ssize_t n; (n = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(text.size()))) > 0;)
    text.append(chunk.data(), static_cast<std::size_t>(n));
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == kRecorded) {
      reserved.recorded = true;
      continue;
    }
    std::istringstream fields(line);
    ReservedFile file;
    long long device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
    std::string hex;
    if (!(fields >> device >> inode >> size >> seconds >> nanoseconds >> hex)) continue;  // cut short by a kill
    file.loaded = {static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size),
                   timespec{static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
    file.path = bytesOf(hex);
    reserved.files.push_back(std::move(file));
  }
  return reserved;
}

}  // namespace

bool listInReservation(const PrintFileName& name, const std::vector<ReservedFile>& files) {
  std::string text;
  for (const ReservedFile& file : files) {
    const data::FileIdentity& id = file.loaded;
    text += std::to_string(static_cast<long long>(id.device)) + " " + std::to_string(static_cast<long long>(id.inode)) +
            " " + std::to_string(static_cast<long long>(id.size)) + " " +
            std::to_string(static_cast<long long>(id.modified.tv_sec)) + " " + std::to_string(id.modified.tv_nsec) +
            " " + hexOf(file.path) + "\n";
  }
  const data::UniqueFd fd(::open(name.reservation.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  return fd.valid() && writeDurably(fd.get(), text);
}

bool markRecorded(const PrintFileName& name) {
  const data::UniqueFd fd(::open(name.reservation.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  return fd.valid() && writeDurably(fd.get(), std::string(kRecorded) + "\n");
}

std::vector<std::string> PrintFileNames::sweep() const {
  std::vector<std::string> told;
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
    const std::string pdf = (folder / (name + ".pdf")).string(), manifest = (folder / (name + ".csv")).string();
    const Reserved reserved = readReservation(fd.get());
    if (::access(pdf.c_str(), F_OK) != 0) {
      ::unlink(manifest.c_str());
    } else if (!reserved.recorded) {
      // Its data files' lines never reached the disk: they are all there, and
      // the print file goes, so that they are made again.
      ::unlink(pdf.c_str());
      ::unlink(manifest.c_str());
      told.push_back("The print file " + pdf + " of a run killed before it recorded it is removed; its " +
                     std::to_string(reserved.files.size()) + " data files are made again");
    } else {
      // Recorded: what its run did not delete goes now, while it is still the file it put in.
      for (const ReservedFile& piece : reserved.files) {
        const Claim claim(piece.path);
        if (claim.result() == Claim::Result::Taken) data::deleteLoadedDataFile(piece.path, piece.loaded);
      }
      told.push_back("The data files of the print file " + pdf + " that a killed run left are deleted");
    }
    ::unlink(path.c_str());
    removed = true;
  }
  if (removed) data::syncFolder(folder_);
  return told;
}

}  // namespace bp::batch
