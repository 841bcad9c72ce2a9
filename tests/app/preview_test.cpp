// The program with a display (a private Xvfb): the preview window, printing
// from it, and the failure message box.
#include <gtest/gtest.h>

#include "common/app_runner.h"
#include "common/private_cups.h"
#include "virtual_display.h"

namespace bp::test {
namespace {

const std::string kPreviewTitle = std::string("^") + kCertificateTitle;

// The program's environment: the display, and `extra` (a print service) on top.
EnvChanges displayEnvironment(const TempDir& dir, const VirtualDisplay& display, const EnvChanges& extra = {}) {
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : display.environment()) env[name] = value;
  for (const auto& [name, value] : extra) env[name] = value;
  return env;
}

std::string writeBill(const TempDir& dir, const std::string& mode, const std::string& endDate = "20080630") {
  BillFile file;
  file.kind = "2";
  file.mode = mode;
  file.endDate = endDate;
  const std::string data = dir / "bill.txt";
  writeFile(data, file.bytes());
  return data;
}

struct Pixels {
  int white = 0;
  int dark = 0;
  int total = 0;
};

Pixels countPixels(const QImage& image, const QRect& area) {
  Pixels pixels;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int low = std::min({c.red(), c.green(), c.blue()});
      const int high = std::max({c.red(), c.green(), c.blue()});
      if (low >= 250) ++pixels.white;
      if (high < 100) ++pixels.dark;
      ++pixels.total;
    }
  }
  return pixels;
}

TEST(Preview, ShowsThePagesAndDeletesTheFileOnlyOnceClosed) {
  VirtualDisplay display;
  TempDir dir;
  const std::string data = writeBill(dir, " 1 ");
  Child app({programPath(), data, "FieldDelimiter=,", "TextQualifier=@"}, displayEnvironment(dir, display), "",
            dir / "err");

  const auto window = display.waitForWindow(kPreviewTitle);
  ASSERT_TRUE(window) << "no preview window; stderr: " << readFile(dir / "err");
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(fileExists(data)) << "the file must stay while the preview is open";

  // Below the tool bar the window shows the page: mostly white paper with
  // dark text, rules and pictures on it.
  const QRect area = display.geometry(*window).adjusted(0, 60, 0, 0);
  ASSERT_GT(area.height(), 200);
  const Pixels pixels = countPixels(display.screenshot(), area);
  EXPECT_GT(pixels.white, pixels.total / 3);
  EXPECT_GT(pixels.dark, 2000);

  display.pressKey(*window, "Escape");
  EXPECT_EQ(app.wait(), 0) << readFile(dir / "err");
  EXPECT_FALSE(fileExists(data));
  EXPECT_FALSE(display.waitForWindow(kPreviewTitle, 0)) << "the preview is gone";
}

TEST(Preview, PrintButtonPrintsOnTheDefaultQueue) {
  VirtualDisplay display;
  PrivateCups cups;
  cups.addQueue("keep");
  cups.setDefault("keep");
  TempDir dir;
  const std::string data = writeBill(dir, "1");
  Child app({programPath(), data}, displayEnvironment(dir, display, cups.clientEnvironment()), "", dir / "err");

  const auto window = display.waitForWindow(kPreviewTitle);
  ASSERT_TRUE(window) << readFile(dir / "err");
  EXPECT_TRUE(cups.received("keep").empty());
  display.pressKey(*window, "ctrl+p");
  ASSERT_TRUE(waitUntil([&] { return !cups.received("keep").empty(); })) << readFile(dir / "err");
  EXPECT_EQ(cups.received("keep")[0].title, kCertificateTitle);
  EXPECT_GE(pdfInfo(cups.received("keep")[0].file).pages, 1);
  EXPECT_TRUE(app.running()) << "printing keeps the preview open";
  EXPECT_TRUE(fileExists(data));

  display.pressKey(*window, "Escape");
  EXPECT_EQ(app.wait(), 0) << readFile(dir / "err");
  EXPECT_FALSE(fileExists(data));
  EXPECT_EQ(cups.received("keep").size(), 1u);
}

TEST(FailureBox, ShowsTheMessageUntilConfirmedAndKeepsTheFile) {
  VirtualDisplay display;
  TempDir dir;
  const std::string data = writeBill(dir, "0", "2008xx30");
  Child app({programPath(), data}, displayEnvironment(dir, display), "", dir / "err");

  const auto box = display.waitForWindow("^自助打印$");
  ASSERT_TRUE(box) << readFile(dir / "err");
  EXPECT_TRUE(app.running()) << "the program waits for the message to be confirmed";
  EXPECT_NE(readFile(dir / "err").find("BillPrintZENLOR: 'xx' is not a valid integer value.\n"), std::string::npos)
      << readFile(dir / "err");
  const QRect frame = display.geometry(*box);
  const Pixels pixels = countPixels(display.screenshot(), frame);
  EXPECT_GT(pixels.dark, 50) << "the box shows its text";

  display.pressKey(*box, "Return");
  EXPECT_EQ(app.wait(), 1);
  EXPECT_TRUE(fileExists(data));
}

}  // namespace
}  // namespace bp::test
