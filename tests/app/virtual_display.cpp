#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

namespace bp::test {

VirtualDisplay::VirtualDisplay() {
  // Xvfb picks a free display number and writes it to the descriptor it is
  // given once it accepts connections. -noreset: by default the server resets
  // whenever its last client leaves (an xdotool call, a program that ended),
  // and a program connecting during the reset fails to start.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ::fcntl(fds[1], F_SETFD, 0);  // the write end goes to Xvfb
  try {
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                               "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                      EnvChanges{}, "", dir_ / "xvfb.log");
  } catch (...) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw;
  }
  ::close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  while (::poll(&ready, 1, 30000) > 0) {
    char c = 0;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + readFile(dir_ / "xvfb.log"));
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { server_->terminate(); }

EnvChanges VirtualDisplay::environment() const {
  // A UTF-8 locale for the program and the tools alike: Qt writes a window's
  // legacy title (WM_NAME, which xdotool matches) in the locale's character
  // set, so in the C locale a Chinese title cannot be found.
  return {
      {"DISPLAY", name_}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}, {"LC_ALL", "C.UTF-8"}};
}

RunResult VirtualDisplay::tool(const std::vector<std::string>& argv) const {
  return runProgram(argv, environment(), 30);
}

std::optional<std::string> VirtualDisplay::waitForWindow(const std::string& titlePattern, double limitSeconds) const {
  std::string found;
  waitUntil(
      [&] {
        const RunResult run = tool({"xdotool", "search", "--onlyvisible", "--name", titlePattern});
        found = run.out.substr(0, run.out.find('\n'));
        return !found.empty();
      },
      limitSeconds);
  if (found.empty()) return std::nullopt;
  return found;
}

QRect VirtualDisplay::geometry(const std::string& window) const {
  const RunResult run = tool({"xdotool", "getwindowgeometry", "--shell", window});
  auto value = [&](const char* key) {
    std::smatch match;
    return std::regex_search(run.out, match, std::regex(std::string(key) + "=(-?\\d+)")) ? std::stoi(match[1]) : 0;
  };
  return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

QImage VirtualDisplay::screenshot() const {
  const std::string path = dir_ / "screen.png";
  tool({"import", "-window", "root", path});
  return QImage(QString::fromStdString(path));
}

void VirtualDisplay::pressKey(const std::string& window, const std::string& key) const {
  tool({"xdotool", "windowfocus", "--sync", window});
  tool({"xdotool", "key", "--clearmodifiers", key});
}

}  // namespace bp::test
