// The preview of a report's pages: a modal window captioned with the report
// title, with page navigation, zoom and a print button.
#pragma once
#include <QDialog>
#include <functional>

#include "engine/page_store.h"

class QLabel;
class QScrollArea;
class QToolBar;
class QAction;

namespace bp::windows {

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 4.0;

  // `print` runs when the user presses the print button; a failure it throws is
  // shown in a message box and the preview stays open.
  PreviewWindow(engine::PageStore pages, std::function<void()> print, QWidget* parent = nullptr);

  int pageCount() const { return static_cast<int>(pages_.pages.size()); }
  int currentPage() const { return current_; }  // from 0
  double zoom() const { return zoom_; }
  QString pageText() const;  // "第 1 页,共 2 页"
  const QImage& shownImage() const { return shown_; }

 public slots:
  void showPage(int index);  // clamped to the existing pages
  void nextPage() { showPage(current_ + 1); }
  void previousPage() { showPage(current_ - 1); }
  void firstPage() { showPage(0); }
  void lastPage() { showPage(pageCount() - 1); }
  void setZoom(double zoom);  // clamped to [kMinZoom, kMaxZoom]
  void zoomIn() { setZoom(zoom_ * 1.25); }
  void zoomOut() { setZoom(zoom_ / 1.25); }
  void fitWidth();
  void printPages();

 private:
  void render();
  void updateActions();

  engine::PageStore pages_;
  std::function<void()> print_;
  int current_ = 0;
  double zoom_ = 1.0;
  QImage shown_;
  QScrollArea* scroll_;
  QLabel* canvas_;
  QLabel* pageLabel_;
  QAction* first_;
  QAction* previous_;
  QAction* next_;
  QAction* last_;
  QAction* printAction_;
};

}  // namespace bp::windows
