// The preview window in-process: caption, page navigation within the pages,
// zoom within its limits, and the print button.
#include <gtest/gtest.h>

#include "windows/preview_window.h"

namespace bp::windows {

using namespace engine;
namespace {

PageStore pagesOf(int count) {
  PageStore store;
  store.title = "开放式基金 开户确认书";
  for (int i = 1; i <= count; ++i) {
    Page page;
    page.number = i;
    Item box;
    box.kind = ElementKind::Box;
    box.x = 10 * i;
    box.y = 10;
    box.w = 100;
    box.h = 50;
    page.items.push_back(box);
    store.pages.push_back(page);
  }
  return store;
}

TEST(PreviewWindow, IsCaptionedWithTheReportTitle) {
  PreviewWindow window(pagesOf(1), {});
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("开放式基金 开户确认书"));
  EXPECT_TRUE(window.isModal());
}

struct NavigationCase {
  const char* name;
  int pages;
  std::vector<std::string> steps;  // "next", "previous", "first", "last", or a page index
  int expected;                    // current page index afterwards
  std::string text;
};

void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

class NavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationTest, StaysWithinThePages) {
  const NavigationCase& c = GetParam();
  PreviewWindow window(pagesOf(c.pages), {});
  for (const std::string& step : c.steps) {
    if (step == "next")
      window.nextPage();
    else if (step == "previous")
      window.previousPage();
    else if (step == "first")
      window.firstPage();
    else if (step == "last")
      window.lastPage();
    else
      window.showPage(std::stoi(step));
  }
  EXPECT_EQ(window.currentPage(), c.expected);
  EXPECT_EQ(window.pageText(), QString::fromUtf8(c.text.c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    App, NavigationTest,
    ::testing::Values(NavigationCase{"starts_on_page_1", 3, {}, 0, "第 1 页,共 3 页"},
                      NavigationCase{"next_twice", 3, {"next", "next"}, 2, "第 3 页,共 3 页"},
                      NavigationCase{"next_past_end", 2, {"next", "next", "next"}, 1, "第 2 页,共 2 页"},
                      NavigationCase{"previous_before_start", 2, {"previous"}, 0, "第 1 页,共 2 页"},
                      NavigationCase{"last_then_previous", 4, {"last", "previous"}, 2, "第 3 页,共 4 页"},
                      NavigationCase{"index_clamped", 3, {"7"}, 2, "第 3 页,共 3 页"},
                      NavigationCase{"negative_index", 3, {"last", "-2"}, 0, "第 1 页,共 3 页"},
                      NavigationCase{"no_pages", 0, {"next", "last"}, 0, "第 0 页,共 0 页"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewWindow, ShowsTheCurrentPageAtTheZoom) {
  PreviewWindow window(pagesOf(2), {});
  EXPECT_EQ(window.shownImage().size(), QSize(794, 1123));
  // The page's box is drawn: its left border is black at 100 %.
  EXPECT_EQ(window.shownImage().pixelColor(10, 30), QColor(Qt::black));
  window.nextPage();
  EXPECT_EQ(window.shownImage().pixelColor(10, 30), QColor(Qt::white));
  EXPECT_EQ(window.shownImage().pixelColor(20, 30), QColor(Qt::black));

  window.setZoom(2.0);
  EXPECT_EQ(window.shownImage().width(), 1587);
  window.setZoom(100);
  EXPECT_DOUBLE_EQ(window.zoom(), PreviewWindow::kMaxZoom);
  window.setZoom(0.01);
  EXPECT_DOUBLE_EQ(window.zoom(), PreviewWindow::kMinZoom);
  window.zoomIn();
  EXPECT_GT(window.zoom(), PreviewWindow::kMinZoom);
}

TEST(PreviewWindow, PrintButtonRunsThePrintOnce) {
  int prints = 0;
  PreviewWindow window(pagesOf(2), [&] { ++prints; });
  window.printPages();
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(window.currentPage(), 0) << "printing leaves the preview where it was";
}

}  // namespace
}  // namespace bp::windows
