#include "data/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace bp::data {

bool keepOutOfCoreDumps() {
  // The limit too, soft and hard: a process made dumpable again (a program
  // it starts) writes no core of this one's memory either, and none can raise it.
  const rlimit none{0, 0};
  return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ::setrlimit(RLIMIT_CORE, &none) == 0;
}

}  // namespace bp::data
