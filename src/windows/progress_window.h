// The small window shown while a report's pages go to the printer.
#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace bp::windows {

class ProgressWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressWindow(const QString& title, QWidget* parent = nullptr);

  // Shows "page done of total" and lets pending window messages run, so the
  // window repaints between pages.
  void setProgress(int done, int total);

  QString statusText() const;
  int value() const;
  int maximum() const;

 private:
  QLabel* status_;
  QProgressBar* bar_;
};

}  // namespace bp::windows
