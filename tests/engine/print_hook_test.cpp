// A print hook's result is for one print: the element stays as designed, and an
// empty value, which calls no hook, prints in the width and size the hook last
// returned, never spread.
#include <gtest/gtest.h>

#include <string>

#include "engine/model.h"
#include "engine/print_hook.h"

namespace bp::engine {
namespace {

class PrintHookTest : public ::testing::Test {
 protected:
  PrintHookTest() : element("D", ElementKind::DataText) {
    element.width = 50;
    element.onPrint = [this](const Element&, const std::string& value) {
      ++calls;
      return value == "hide" ? Printed{"", 0, 0, std::nullopt} : Printed{"<" + value + ">", 80, 8, Spread{1, 28}};
    };
  }

  Element element;
  int calls = 0;
};

TEST_F(PrintHookTest, AnEmptyValueCallsNoHookAndPrintsAsDesignedBeforeTheFirstCall) {
  const Printed empty = element.onPrint.print(element, "");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(empty.width, 50);
  EXPECT_EQ(empty.fitPx, 0);
  EXPECT_FALSE(empty.spread);
}

TEST_F(PrintHookTest, AnEmptyValueTakesTheWidthAndSizeLastReturnedNeverTheSpread) {
  const Printed value = element.onPrint.print(element, "x");
  EXPECT_EQ(value.text, "<x>");
  ASSERT_TRUE(value.spread);
  const Printed empty = element.onPrint.print(element, "");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(empty.width, 80);
  EXPECT_EQ(empty.fitPx, 8);
  EXPECT_FALSE(empty.spread);
  element.onPrint.print(element, "hide");
  EXPECT_EQ(element.onPrint.print(element, "").width, 0);
  // The element itself is as designed throughout.
  EXPECT_EQ(element.width, 50);
  EXPECT_EQ(element.fitPx, 0);
}

TEST_F(PrintHookTest, ANewHookForgetsWhatTheOldOneReturned) {
  element.onPrint.print(element, "hide");
  element.onPrint = [](const Element& sender, const std::string& value) { return asDesigned(sender, value); };
  EXPECT_EQ(element.onPrint.print(element, "").width, 50);
}

}  // namespace
}  // namespace bp::engine
