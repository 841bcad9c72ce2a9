#include "json/json_line.h"

namespace bp::json {

std::string oneLine(const Value& value) {
  // The library's indented form, at an indent of 0, breaks the line after an
  // opening bracket, after each comma between members or elements and before
  // a closing bracket, and nowhere else (a line end in a string is escaped);
  // after a key it writes ": ". Without those line breaks, a comma followed
  // by a blank, it is the one-line form.
  const std::string indented = value.dump(0, ' ', false, Value::error_handler_t::replace);
  std::string line;
  line.reserve(indented.size());
  for (const char c : indented) {
    if (c != '\n')
      line += c;
    else if (!line.empty() && line.back() == ',')
      line += ' ';
  }
  return line;
}

}  // namespace bp::json
