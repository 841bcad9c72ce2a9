#include "app/failure_report.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "text/terminal_line.h"

namespace bp::app {

bool hasDisplay() {
  const QString platform = QGuiApplication::platformName();
  return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
}

namespace {

// One line on standard error, its control characters escaped; returns the
// text as the message box shows it.
QString writeLine(const std::string& what) {
  const QString text = displayText(failureMessageText(what));
  std::fprintf(stderr, "BillPrintZENLOR: %s\n", text::terminalLine(text).c_str());
  std::fflush(stderr);
  return text;
}

}  // namespace

void reportNote(const std::string& what) { writeLine(what); }

void reportFailure(const std::string& what) {
  const QString text = writeLine(what);
  if (!hasDisplay()) return;
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok);
  box.exec();
}

}  // namespace bp::app
