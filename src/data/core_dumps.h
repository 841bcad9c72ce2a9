// No core dump of a process that holds secrets: a core of a worker that
// aborts would hold the PIN, the passwords and the signing key. The process
// is made not dumpable (which also keeps other users' debuggers out) and its
// core size limit is 0, both kept by the processes it forks; a copy of a
// secret that a library makes (libcurl's of the mail password) is covered too.
#pragma once

namespace bp::data {

// Turns core dumps off for this process and the processes it forks from now
// on; false, with errno, when the system refuses.
bool keepOutOfCoreDumps();

}  // namespace bp::data
