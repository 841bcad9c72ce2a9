#include "app/failure_report.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace bp::app {

bool hasDisplay() {
  const QString platform = QGuiApplication::platformName();
  return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
}

namespace {

// One line on standard error; returns the text as shown.
QString writeLine(const std::string& what) {
  const QString text = displayText(failureMessageText(what));
  QString oneLine = text;
  oneLine.replace('\r', ' ').replace('\n', ' ');
  std::fprintf(stderr, "BillPrintZENLOR: %s\n", oneLine.toUtf8().constData());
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
