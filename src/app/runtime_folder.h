// The per-user runtime folder Qt wants (XDG_RUNTIME_DIR). Run from cron or a
// service it is often unset; Qt then makes its own and says so on standard
// error, which an unattended caller reads as a problem.
#pragma once
#include <string>

namespace bp::app {

// When XDG_RUNTIME_DIR is unset or empty, sets it to the folder Qt would pick,
// <temp>/runtime-<user> (TMPDIR or /tmp), made 0700 if missing. A folder there
// that is not a folder of this user's is not used (Qt then reports it itself).
// Must run before the application object exists. Returns the folder set, or "".
std::string provideRuntimeFolder();

}  // namespace bp::app
