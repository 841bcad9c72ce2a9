#include "windows/preview_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "paint/painter.h"

namespace bp::windows {

using namespace engine;

namespace {

QAction* toolAction(QToolBar* bar, const QString& text, QKeySequence key, QObject* target,
                    void (PreviewWindow::*slot)()) {
  QAction* action = bar->addAction(text);
  action->setShortcut(key);
  QObject::connect(action, &QAction::triggered, static_cast<PreviewWindow*>(target), slot);
  return action;
}

}  // namespace

PreviewWindow::PreviewWindow(PageStore pages, std::function<void()> print, QWidget* parent)
    : QDialog(parent, Qt::Window), pages_(std::move(pages)), print_(std::move(print)) {
  setWindowTitle(QString::fromUtf8(pages_.title));
  setModal(true);

  auto* bar = new QToolBar(this);
  first_ = toolAction(bar, QStringLiteral("首页"), QKeySequence(Qt::Key_Home), this, &PreviewWindow::firstPage);
  previous_ =
      toolAction(bar, QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), this, &PreviewWindow::previousPage);
  pageLabel_ = new QLabel(bar);
  pageLabel_->setContentsMargins(8, 0, 8, 0);
  bar->addWidget(pageLabel_);
  next_ = toolAction(bar, QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), this, &PreviewWindow::nextPage);
  last_ = toolAction(bar, QStringLiteral("末页"), QKeySequence(Qt::Key_End), this, &PreviewWindow::lastPage);
  bar->addSeparator();
  toolAction(bar, QStringLiteral("放大"), QKeySequence::ZoomIn, this, &PreviewWindow::zoomIn);
  toolAction(bar, QStringLiteral("缩小"), QKeySequence::ZoomOut, this, &PreviewWindow::zoomOut);
  QAction* actual = bar->addAction(QStringLiteral("100%"));
  actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(actual, &QAction::triggered, this, [this] { setZoom(1.0); });
  toolAction(bar, QStringLiteral("适合宽度"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &PreviewWindow::fitWidth);
  bar->addSeparator();
  printAction_ = toolAction(bar, QStringLiteral("打印"), QKeySequence::Print, this, &PreviewWindow::printPages);
  QAction* closeAction = bar->addAction(QStringLiteral("关闭"));
  connect(closeAction, &QAction::triggered, this, &QDialog::accept);

  canvas_ = new QLabel;
  canvas_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(canvas_);
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);

  QSize size(900, 1000);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize());
  resize(size);
  render();
}

QString PreviewWindow::pageText() const {
  return QStringLiteral("第 %1 页,共 %2 页").arg(pageCount() > 0 ? current_ + 1 : 0).arg(pageCount());
}

void PreviewWindow::showPage(int index) {
  const int clamped = std::clamp(index, 0, std::max(pageCount() - 1, 0));
  if (clamped == current_ && !shown_.isNull()) return;
  current_ = clamped;
  render();
  scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(double zoom) {
  const double clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (clamped == zoom_ && !shown_.isNull()) return;
  zoom_ = clamped;
  render();
}

void PreviewWindow::fitWidth() {
  constexpr int kPageWidth = 794;  // A4 at 96 dpi
  const int available = scroll_->viewport()->width() - 16;
  if (available > 0) setZoom(static_cast<double>(available) / kPageWidth);
}

void PreviewWindow::printPages() {
  if (!print_) return;
  try {
    print_();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), QString::fromLocal8Bit(e.what()));
  }
}

void PreviewWindow::render() {
  if (pageCount() == 0) {
    shown_ = QImage();
    canvas_->setText(QStringLiteral("(没有页面)"));
  } else {
    const int dpi = std::max(1, static_cast<int>(std::lround(96.0 * zoom_)));
    shown_ = paint::renderPage(pages_.pages[static_cast<std::size_t>(current_)], dpi);
    canvas_->setPixmap(QPixmap::fromImage(shown_));
  }
  updateActions();
}

void PreviewWindow::updateActions() {
  pageLabel_->setText(pageText());
  first_->setEnabled(current_ > 0);
  previous_->setEnabled(current_ > 0);
  next_->setEnabled(current_ + 1 < pageCount());
  last_->setEnabled(current_ + 1 < pageCount());
  printAction_->setEnabled(static_cast<bool>(print_) && pageCount() > 0);
}

}  // namespace bp::windows
