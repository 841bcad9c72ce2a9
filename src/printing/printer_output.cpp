#include "printing/printer_output.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <memory>

#include "data/failure.h"
#include "engine/passes.h"
#include "paint/print_pass.h"
#include "printing/cups_library.h"
#include "windows/progress_window.h"

namespace bp::printing {

namespace {

constexpr int kConnectTimeoutMs = 2000;

// The queue the environment names as the user's default, as libcups reads it.
std::string environmentDefault(std::string* variable) {
  if (const char* lpdest = std::getenv("LPDEST"); lpdest && *lpdest) {
    *variable = "LPDEST";
    return lpdest;
  }
  if (const char* printer = std::getenv("PRINTER"); printer && *printer && std::string(printer) != "lp") {
    *variable = "PRINTER";
    return printer;
  }
  return {};
}

// Asks the scheduler about the queue. Besides telling whether the queue is
// there, a successful request leaves libcups' last error at "ok", so that the
// check after printing sees only the outcome of the submission.
bool queueAnswers(const std::string& queue) {
  const std::string printer = queue.substr(0, queue.find('/'));  // without an lpoptions instance
  char uri[HTTP_MAX_URI];
  cups().assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     printer.c_str());
  ipp_t* request = cups().newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups().addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups().addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
  cups().deleteIpp(cups().doRequest(CUPS_HTTP_DEFAULT, request, "/"));
  return cups().lastError() <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace

bool printServiceReachable() {
  http_t* http = cups().connect(cups().server(), cups().port(), nullptr, AF_UNSPEC, cups().encryption(), 1,
                                kConnectTimeoutMs, nullptr);
  if (!http) return false;
  cups().close(http);
  return true;
}

std::string choosePrinter(const std::string& name) {
  const QPrinterInfo info = name.empty() ? QPrinterInfo::defaultPrinter()
                                         : QPrinterInfo::printerInfo(QString::fromUtf8(name));
  if (!info.isNull()) return info.printerName().toStdString();
  if (!printServiceReachable())
    throw data::Failure(std::string("Cannot reach the print service at ") + cups().server());
  if (!name.empty()) throw data::Failure("There is no printer named " + name);
  std::string variable;
  if (const std::string queue = environmentDefault(&variable); !queue.empty())
    throw data::Failure("The default printer " + queue + " named by " + variable + " does not exist");
  throw data::Failure("No default printer is set; choose one with lpadmin -d or name one with --printer");
}

void setUpPrinter(QPrinter& printer, const std::string& queue, const std::string& title) {
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(QString::fromStdString(queue));
  printer.setFullPage(true);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setCopyCount(1);
  printer.setDuplex(QPrinter::DuplexNone);
  printer.setDocName(QString::fromUtf8(title));
  printer.setCreator(QStringLiteral("BillPrintZENLOR"));
}

engine::PageStore printOnPrinter(engine::Report& report, const std::string& printerName, bool showProgress) {
  const std::string queue = choosePrinter(printerName);
  if (!queueAnswers(queue))
    throw data::Failure("The print service cannot use printer " + queue + ": " + cups().lastErrorString());

  QPrinter printer(QPrinter::HighResolution);
  setUpPrinter(printer, queue, report.title());

  std::unique_ptr<windows::ProgressWindow> progress;
  if (showProgress) {
    progress = std::make_unique<windows::ProgressWindow>(QString::fromUtf8(report.title()));
    progress->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  engine::PageStore pages = paint::printPass(report, printer, [&](int done, int total) {
    if (progress) progress->setProgress(done, total);
  });
  progress.reset();

  // The printer's painter reports success whatever the scheduler answered to
  // the submission; libcups keeps that answer.
  if (cups().lastError() > IPP_STATUS_OK_CONFLICTING)
    throw data::Failure("The print service refused the job: " + std::string(cups().lastErrorString()));
  return pages;
}

int printPdfFile(const std::string& path, const std::string& printerName, const std::string& title) {
  const std::string queue = choosePrinter(printerName);
  cups_option_t format{const_cast<char*>("document-format"), const_cast<char*>("application/pdf")};
  const int job = cups().printFile(queue.c_str(), path.c_str(), title.c_str(), 1, &format);
  if (job <= 0) throw data::Failure("The print service refused the job: " + std::string(cups().lastErrorString()));
  return job;
}

}  // namespace bp::printing
