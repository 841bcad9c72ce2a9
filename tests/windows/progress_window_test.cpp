// The printing progress window: it follows the pages as they go out.
#include <gtest/gtest.h>

#include "windows/progress_window.h"

namespace bp::windows {

namespace {

struct ProgressCase {
  const char* name;
  int done, total;
  int value, maximum;
  const char* text;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTest, ShowsPagesDoneOfTotal) {
  const ProgressCase& c = GetParam();
  ProgressWindow window(QString::fromUtf8("开放式基金 对账单"));
  window.setProgress(c.done, c.total);
  EXPECT_EQ(window.value(), c.value);
  EXPECT_EQ(window.maximum(), c.maximum);
  EXPECT_EQ(window.statusText(), QString::fromUtf8(c.text));
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("开放式基金 对账单"));
}

INSTANTIATE_TEST_SUITE_P(App, ProgressTest,
                         ::testing::Values(ProgressCase{"first_of_three", 1, 3, 1, 3, "正在打印第 1 页,共 3 页"},
                                           ProgressCase{"last_of_three", 3, 3, 3, 3, "正在打印第 3 页,共 3 页"},
                                           ProgressCase{"before_any_page", 0, 0, 0, 1, "正在打印第 0 页,共 0 页"},
                                           ProgressCase{"done_beyond_total", 5, 2, 2, 2, "正在打印第 5 页,共 2 页"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::windows
