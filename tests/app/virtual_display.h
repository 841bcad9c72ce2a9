// An X server of the test's own (Xvfb on a display number it picks itself) and
// the tools to find, photograph and close windows on it.
#pragma once
#include <QImage>
#include <QRect>
#include <memory>
#include <optional>
#include <string>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

class VirtualDisplay {
 public:
  VirtualDisplay();  // starts Xvfb and waits until it is ready
  ~VirtualDisplay();

  const std::string& name() const { return name_; }  // ":N"
  // DISPLAY for a program that should show its windows here.
  EnvChanges environment() const;

  // The first visible window whose title matches the regular expression,
  // waiting for it up to `limitSeconds`.
  std::optional<std::string> waitForWindow(const std::string& titlePattern, double limitSeconds = 30) const;
  QRect geometry(const std::string& window) const;
  QImage screenshot() const;
  // Gives the window the keyboard focus and presses the key (xdotool names).
  void pressKey(const std::string& window, const std::string& key) const;

 private:
  RunResult tool(const std::vector<std::string>& argv) const;

  TempDir dir_;
  std::string name_;
  std::unique_ptr<Child> server_;
};

}  // namespace bp::test
