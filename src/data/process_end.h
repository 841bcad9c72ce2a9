// How a process of this program ends once its work is done. Giving memory back
// piece by piece (Qt's font database, caches, pictures) is work the system does
// at once when the process ends, so normal builds end at once. Sanitizer builds
// tear everything down, so that a leak shows.
#pragma once
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#define BP_FEATURE_ASAN __has_feature(address_sanitizer)
#else
#define BP_FEATURE_ASAN 0
#endif

namespace bp::data {

#if defined(__SANITIZE_ADDRESS__) || BP_FEATURE_ASAN
inline constexpr bool kTearDownAtEnd = true;
#else
inline constexpr bool kTearDownAtEnd = false;
#endif

// Flushes the standard streams and ends the process with `code`, without
// running destructors or exit handlers.
[[noreturn]] inline void endAtOnce(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace bp::data
