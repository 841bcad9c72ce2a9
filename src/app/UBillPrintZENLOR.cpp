#include "app/UBillPrintZENLOR.h"

#include <QCoreApplication>

#include "app/failure_report.h"
#include "app/output_file.h"
#include "data/data_file.h"
#include "data/failure.h"
#include "engine/passes.h"
#include "job/pdf_form.h"
#include "job/prepared_job.h"
#include "pdf/pdf_passes.h"
#include "printing/printer_output.h"
#include "reports/document.h"
#include "security/security_module.h"
#include "signing/pin.h"
#include "windows/preview_window.h"

namespace bp::app {

TFrmBillPrintZENLOR* FrmBillPrintZENLOR = nullptr;

TFrmBillPrintZENLOR::TFrmBillPrintZENLOR(Invocation invocation, QWidget* parent)
    : QWidget(parent), tmrAutoPrint(new QTimer(this)), invocation_(std::move(invocation)) {
  setObjectName(QStringLiteral("FrmBillPrintZENLOR"));
  setWindowTitle(QStringLiteral("澄岳打印"));
  tmrAutoPrint->setObjectName(QStringLiteral("tmrAutoPrint"));
  tmrAutoPrint->setInterval(kAutoPrintIntervalMs);
  tmrAutoPrint->setSingleShot(true);
  connect(tmrAutoPrint, &QTimer::timeout, this, &TFrmBillPrintZENLOR::tmrAutoPrintTimer);
  tmrAutoPrint->start();
  FrmBillPrintZENLOR = this;
}

TFrmBillPrintZENLOR::~TFrmBillPrintZENLOR() {
  if (FrmBillPrintZENLOR == this) FrmBillPrintZENLOR = nullptr;
}

void TFrmBillPrintZENLOR::tmrAutoPrintTimer() {
  // Disabled first, so that the nested message loops of printing and preview
  // can never start a second job. The main window is never shown, so there is
  // no window of ours to hide.
  tmrAutoPrint->stop();
  bool failed = true;
  std::string failure;
  try {
    runJob();
    failed = false;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "Unknown failure";
  }
  if (failed) {
    // The data file stays; the program ends once the message is confirmed.
    exitCode_ = 1;
    reportFailure(failure);
    QCoreApplication::exit(exitCode_);
    return;
  }
  close();
  QCoreApplication::exit(exitCode_);
}

void TFrmBillPrintZENLOR::runJob() {
  checkOutputs();
  const std::string path = dataFilePath(invocation_.argument1);
  // No identity is kept for a file that changed while it was read: nothing
  // is then deleted after the job.
  loadedFile_ = data::loadDataFile(BillData.lines, path);
  BillData.delimiter = fieldDelimiterFrom(invocation_.argument2);
  BillData.quote = quoteMarkFrom(invocation_.argument3);

  // Any kind but "0", "1" and "2" makes no document and prints nothing. The
  // document is freed when this block ends, also when a pass fails.
  if (const job::PreparedJob prepared = job::prepareJob(BillData, breakers); prepared.document)
    runOutputPass(*prepared.document, prepared.preview);

  if (!invocation_.keep) deleteDataFileIfUnchanged(path);
}

// Output files the options ask for must be possible before anything is
// printed: a job that fails after printing would be printed again. A
// signature asked for must be possible too: the key opens and passes its
// checks before the data file is read, and password files must be readable.
void TFrmBillPrintZENLOR::checkOutputs() {
  if (!invocation_.pdfPath.empty()) checkOutputPath(invocation_.pdfPath, "Cannot write PDF file");
  if (!invocation_.dumpPath.empty()) checkOutputPath(invocation_.dumpPath, "Cannot create file");
  if (invocation_.signing.signs()) {
    signing::SigningOptions signing = invocation_.signing;
    signing.timestampPassword = signing::readTimestampPassword(signing);
    signer_ = security::module().openSigner(signing, signing::readPin(signing));
  }
  if (invocation_.encryption.encrypts()) passwords_ = security::module().readPasswords(invocation_.encryption);
}

// Only the file that was printed is deleted: one the calling program put in
// its place meanwhile is another job's, and stays.
void TFrmBillPrintZENLOR::deleteDataFileIfUnchanged(const std::string& path) const {
  const std::string note = data::deletionNote(data::deleteLoadedDataFile(path, loadedFile_), path);
  if (!note.empty()) reportNote(note);
}

engine::PageStore TFrmBillPrintZENLOR::runOutputPass(reports::Document& document, bool preview) {
  if (preview) {
    if (!hasDisplay()) throw data::Failure("Cannot show the preview without a display");
    engine::PageStore pages = engine::previewPass(document);
    dumpPages(pages);
    const std::string printerName = invocation_.printerName;
    windows::PreviewWindow window(pages, [&document, printerName] {
      try {
        printing::printOnPrinter(document, printerName, hasDisplay());
      } catch (const std::exception& e) {
        reportFailure(e.what());
      }
    });
    window.exec();
    return pages;
  }
  // A document that cannot be encrypted fails before its file is begun.
  job::PdfForm made = job::pdfFormFor(document, invocation_.pdfa, signer_.get(), passwords_ ? &*passwords_ : nullptr);
  if (!invocation_.pdfPath.empty()) made.fixedFonts = kindFonts.of(BillData.kind(), breakers);
  const pdf::PdfOptions form = made.options();
  if (!invocation_.pdfPath.empty() && invocation_.dumpPath.empty()) {
    // Pages go to the file as they are laid out; none is kept.
    pdf::pdfPassStreamed(document, invocation_.pdfPath, form);
    return {};
  }
  engine::PageStore pages = invocation_.pdfPath.empty()
                                ? printing::printOnPrinter(document, invocation_.printerName, hasDisplay())
                                : pdf::pdfPass(document, invocation_.pdfPath, form);
  dumpPages(pages);
  return pages;
}

void TFrmBillPrintZENLOR::dumpPages(const engine::PageStore& pages) const {
  if (!invocation_.dumpPath.empty()) writeOutputFile(invocation_.dumpPath, pages.toJson());
}

}  // namespace bp::app
