// The one-line form of JSON values: separators, nesting, empty containers,
// and strings whose bytes look like the layout (line ends, commas, brackets).
#include "json/json_line.h"

#include <gtest/gtest.h>

namespace bp::json {
namespace {

struct LineCase {
  const char* name;
  Value value;
  std::string line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class OneLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneLineTest, WritesTheValueOnOneLine) { EXPECT_EQ(oneLine(GetParam().value), GetParam().line); }

Value members() {
  Value value;
  value["z"] = 1;
  value["a"] = Value::array({1, "x", nullptr, true});
  value["m"] = Value::object();
  value["e"] = Value::array();
  value["o"] = {{"k", {{"deep", 2.5}}}};
  return value;
}

INSTANTIATE_TEST_SUITE_P(
    Json, OneLineTest,
    ::testing::Values(LineCase{"members_in_order_nested", members(),
                               R"({"z": 1, "a": [1, "x", null, true], "m": {}, "e": [], "o": {"k": {"deep": 2.5}}})"},
                      LineCase{"scalars", Value::array({0, -1, 1000000000.5, false, ""}),
                               R"([0, -1, 1000000000.5, false, ""])"},
                      LineCase{"layout_bytes_in_strings", Value::array({",\n", "[\n]", "a,", ", "}),
                               R"([",\n", "[\n]", "a,", ", "])"},
                      LineCase{"escapes", Value("q\" b\\ \b\f\n\r\t \x01\x1f \x7f"),
                               "\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f \x7f\""},
                      LineCase{"utf8_kept", Value("开放式基金 𝄞"), "\"开放式基金 𝄞\""},
                      LineCase{"bad_utf8_replaced",
                               Value("a\xff"
                                     "b"),
                               "\"a\xEF\xBF\xBD"
                               "b\""},
                      LineCase{"key_escaped", Value{{"a\"b", 1}}, R"({"a\"b": 1})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::json
