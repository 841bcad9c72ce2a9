// A child process of a print-file run, forked for one piece of work (the
// headers of a part of the list, or one print file): it sets Qt and the
// documents up, does its work, writes its answers to the run and waits for the
// run's word before it ends, so that the claims it holds last until the run
// has recorded its answers. It dies with the run: a run killed leaves no child
// that goes on placing files.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

#include "data/unique_fd.h"

namespace bp::batch {

// The child's work, given its ends of the two pipes: `answers` to write to
// (closed by the caller when the work returns), `word` to wait on. Returns the
// exit code.
using ChildWork = std::function<int(int answers, int word)>;

struct ForkedChild {
  pid_t pid = -1;
  data::UniqueFd answers;  // the run's end: read
  data::UniqueFd word;     // the run's end: closed once the answers are recorded
};

// Forks the child; pid -1 (errno telling why) when it cannot be started.
ForkedChild forkChild(const ChildWork& work);

// Waits for the child to end; how it ended ("" for exit code 0).
std::string reapChild(pid_t pid);

// In a child: the run's word came (or the run is gone).
void awaitWord(int word);

}  // namespace bp::batch
