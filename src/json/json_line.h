// JSON values as the program writes them (the page dump, the batch report):
// built and written by nlohmann-json, each on one line with ", " between
// members and elements and ": " after a key; strings in UTF-8, escaped only
// where JSON requires it (\" \\ \b \f \n \r \t, other control characters as
// \u00XX).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace bp::json {

// Members stay in the order they were added.
using Value = nlohmann::ordered_json;

// The value on one line. A string that is not valid UTF-8 has each bad byte
// written as U+FFFD; the callers hand in valid UTF-8.
std::string oneLine(const Value& value);

}  // namespace bp::json
