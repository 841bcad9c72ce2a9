// The hidden main window in-process: what it owns and what one job leaves in it.
#include <gtest/gtest.h>

#include "app/UBillPrintZENLOR.h"
#include "common/app_runner.h"

namespace bp::app {
namespace {

Invocation invocationFor(const std::string& path, std::string argument2 = "", std::string argument3 = "") {
  Invocation invocation;
  invocation.argument1 = path;
  invocation.argument2 = std::move(argument2);
  invocation.argument3 = std::move(argument3);
  return invocation;
}

TEST(MainWindow, IsHiddenWithItsOneShotTimer) {
  {
    TFrmBillPrintZENLOR window(invocationFor("/nonexistent"));
    EXPECT_EQ(FrmBillPrintZENLOR, &window);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("澄岳打印"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.tmrAutoPrint->isActive());
    EXPECT_TRUE(window.tmrAutoPrint->isSingleShot());
    EXPECT_EQ(window.tmrAutoPrint->interval(), 100);
  }
  EXPECT_EQ(FrmBillPrintZENLOR, nullptr);
}

// A kind that selects no document: the job loads the file, takes the
// delimiter and quote, deletes the file and ends well.
TEST(MainWindow, JobKeepsTheLinesAndSettings) {
  test::TempDir dir;
  const std::string data = dir / "bill.txt";
  test::writeFile(data, "3\r\n0\n20080401\r20080630\r\n\"1\"|'x'\r\n");
  TFrmBillPrintZENLOR window(invocationFor(" " + data + "\t", "FieldDelimiter=|", "TextQualifier='"));

  window.tmrAutoPrintTimer();

  EXPECT_FALSE(window.tmrAutoPrint->isActive());
  EXPECT_EQ(window.exitCode(), 0);
  EXPECT_EQ(window.BillData.lines.count(), 5);
  EXPECT_EQ(window.BillData.lines.line(3), "20080630");
  EXPECT_EQ(window.BillData.delimiter, "|");
  EXPECT_EQ(window.BillData.quote, "'");
  EXPECT_FALSE(test::fileExists(data));
}

TEST(MainWindow, FailedJobEndsWithCodeOneAndTellsStandardError) {
  test::TempDir dir;
  TFrmBillPrintZENLOR window(invocationFor(dir / "missing.txt"));
  ::testing::internal::CaptureStderr();
  window.tmrAutoPrintTimer();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(window.exitCode(), 1);
  EXPECT_EQ(err, "BillPrintZENLOR: Cannot open file " + (dir / "missing.txt") + ".\n");
  EXPECT_FALSE(window.tmrAutoPrint->isActive()) << "the job is not tried again";
}

}  // namespace
}  // namespace bp::app
