#include "encryption/prepared_password.h"

#include <stringprep.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "data/failure.h"

namespace bp::encryption {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Memory that libidn gave, wiped and freed.
void release(void* memory, std::size_t bytes) {
  if (!memory) return;
  ::explicit_bzero(memory, bytes);
  std::free(memory);
}

bool isUtf8(std::string_view text) {
  std::size_t count = 0;
  uint32_t* codePoints = stringprep_utf8_to_ucs4(text.data(), static_cast<ssize_t>(text.size()), &count);
  release(codePoints, count * sizeof(uint32_t));
  return codePoints != nullptr && text.find('\0') == std::string_view::npos;
}

}  // namespace

data::Secret preparedPassword(const data::Secret& line, const std::string& what, const std::string& path) {
  std::string_view text = line.text();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  const auto fail = [&](const std::string& why) { throw data::Failure("The " + what + " " + path + " " + why); };
  if (!isUtf8(text)) fail("does not hold UTF-8 text on its first line");
  // The line held no NUL: the view ends where the line's text does.
  char* prepared = nullptr;
  const int result = stringprep_profile(text.data(), &prepared, "SASLprep", STRINGPREP_NO_UNASSIGNED);
  if (result != STRINGPREP_OK) {
    release(prepared, prepared ? std::strlen(prepared) : 0);
    std::string why = stringprep_strerror(static_cast<Stringprep_rc>(result));
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    fail("holds a password with characters that SASLprep forbids: " + why);
  }
  data::Secret password{std::string(prepared)};
  release(prepared, std::strlen(prepared));
  return password;
}

}  // namespace bp::encryption
