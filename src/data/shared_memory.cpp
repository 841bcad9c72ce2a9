#include "data/shared_memory.h"

#include <sys/mman.h>

#include <cerrno>

#include "data/failure.h"
#include "data/system_reason.h"

namespace bp::data {

SharedMemory::SharedMemory(std::size_t size, const std::string& what) : size_(size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw Failure(withSystemReason("Cannot share " + what, errno));
  bytes_ = static_cast<char*>(memory);
}

SharedMemory::~SharedMemory() {
  if (bytes_) ::munmap(bytes_, size_);
}

}  // namespace bp::data
