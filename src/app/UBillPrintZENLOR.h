// The hidden main window: owns the line list and the line breakers and runs the
// whole print job from its one-shot timer.
#pragma once
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "data/bill_file.h"
#include "data/data_file.h"
#include "encryption/document_encryption.h"
#include "engine/page_store.h"
#include "job/kind_fonts.h"
#include "layout/line_breaker.h"
#include "security/security_module.h"

namespace bp::reports {
class Document;
}
namespace bp::app {

class TFrmBillPrintZENLOR : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAutoPrintIntervalMs = 100;

  // Created hidden; the timer starts counting at once.
  explicit TFrmBillPrintZENLOR(Invocation invocation, QWidget* parent = nullptr);
  ~TFrmBillPrintZENLOR() override;

  QTimer* tmrAutoPrint;
  data::BillFile BillData;    // the loaded bill data file, its delimiter and quote
  layout::Breakers breakers;  // MemoText, mmoBusinName, mmoFundName
  job::KindFonts kindFonts;   // a PDF's fixed fonts, made while the timer counts

  // 0 after a job that ran to its end, 1 after a failed one.
  int exitCode() const { return exitCode_; }

 public slots:
  // The print job.
  void tmrAutoPrintTimer();

 private:
  void runJob();
  void checkOutputs();
  void deleteDataFileIfUnchanged(const std::string& path) const;
  engine::PageStore runOutputPass(reports::Document& document, bool preview);
  void dumpPages(const engine::PageStore& pages) const;

  Invocation invocation_;
  std::optional<data::FileIdentity> loadedFile_;      // the data file as it was when loaded
  std::unique_ptr<security::DocumentSigner> signer_;  // --sign: the key, opened and checked before the job
  std::optional<encryption::Passwords> passwords_;    // --encrypt: the password files, read before the job
  int exitCode_ = 0;
};

// The single main window, while it exists.
extern TFrmBillPrintZENLOR* FrmBillPrintZENLOR;

}  // namespace bp::app
