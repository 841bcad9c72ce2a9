// The four date text forms on arbitrary texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/date_forms.h"
#include "data/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int form = 0; form <= 5; ++form) {
    try {
      bp::data::dateText(text, form);
    } catch (const bp::data::Failure&) {
      if (form != 3 && form != 4) __builtin_trap();  // only the forms without zeros can fail
    }
  }
  try {
    bp::data::strToInt(text);
  } catch (const bp::data::Failure&) {
  }
  return 0;
}
