#include "windows/progress_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace bp::windows {

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setWindowTitle(title);
  setWindowModality(Qt::ApplicationModal);
  status_ = new QLabel(QStringLiteral("正在打印..."), this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 1);
  bar_->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  setMinimumWidth(320);
}

void ProgressWindow::setProgress(int done, int total) {
  bar_->setRange(0, total > 0 ? total : 1);
  bar_->setValue(total > 0 ? std::clamp(done, 0, total) : 0);
  status_->setText(QStringLiteral("正在打印第 %1 页,共 %2 页").arg(done).arg(total));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ProgressWindow::statusText() const { return status_->text(); }
int ProgressWindow::value() const { return bar_->value(); }
int ProgressWindow::maximum() const { return bar_->maximum(); }

}  // namespace bp::windows
