#include "data/system_reason.h"

#include <string.h>

namespace bp::data {

std::string systemReason(int error) {
  // strerror would follow the locale the GUI framework sets from the
  // environment; the program's messages are the same in every locale.
  const char* text = ::strerrordesc_np(error);
  return text ? text : "error " + std::to_string(error);
}

std::string withSystemReason(const std::string& message, int error) {
  return error == 0 ? message : message + ": " + systemReason(error);
}

}  // namespace bp::data
