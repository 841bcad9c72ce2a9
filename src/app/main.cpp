// Program entry of BillPrintZENLOR: reads the command line, starts the
// application hidden and lets the main window's timer run the print job.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/UBillPrintZENLOR.h"
#include "app/command_line.h"
#include "app/failure_report.h"
#include "app/runtime_folder.h"
#include "app/secrets_guard.h"
#include "app/warm_up.h"
#include "batch/batch_run.h"
#include "data/process_end.h"

namespace {

bool displayGiven() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  const bp::app::ParsedCommandLine parsed = bp::app::parseCommandLine(argc, argv);
  if (const std::string failure = bp::app::guardSecrets(parsed.invocation); !failure.empty()) {
    std::fprintf(stderr, "BillPrintZENLOR: %s\n", failure.c_str());
    return 1;
  }
  if (parsed.noArguments) {
    std::fprintf(stderr, "%sTry 'BillPrintZENLOR --help' for more information.\n",
                 bp::app::usageLines("BillPrintZENLOR").c_str());
    return 2;
  }
  if (!parsed.usageError.empty()) {
    std::fprintf(stderr, "BillPrintZENLOR: %s\nTry 'BillPrintZENLOR --help' for more information.\n",
                 parsed.usageError.c_str());
    return 2;
  }
  if (parsed.invocation.help) {
    std::fputs(bp::app::usageText("BillPrintZENLOR").c_str(), stdout);
    return 0;
  }
  if (parsed.invocation.version) {
    std::fputs(bp::app::versionText().c_str(), stdout);
    return 0;
  }

  if (parsed.invocation.batch) {
    // The workers set Qt up themselves; the run needs none.
    bp::app::provideRuntimeFolder();
    return bp::batch::runBatch(parsed.invocation.batchOptions);
  }

  // Unattended use: without a display, run on the offscreen platform (an
  // explicit choice of platform is kept).
  if (!displayGiven()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Standard error carries the program's own messages only.
  bp::app::provideRuntimeFolder();

  // The arguments belong to the calling program's contract: Qt gets none of
  // them, so that no argument is taken as one of Qt's own options.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("BillPrintZENLOR"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(bp::app::kApplicationTitle));
  // Only the print job ends the program, never the closing of a preview.
  QApplication::setQuitOnLastWindowClosed(false);

  // The main window's timer starts counting when the window is made; fonts
  // and the document's template are made ready meanwhile.
  bp::app::TFrmBillPrintZENLOR window(parsed.invocation);
  try {
    const std::string dataFile = bp::app::dataFilePath(parsed.invocation.argument1);
    bp::app::warmUpForJob(dataFile);
    if (!parsed.invocation.pdfPath.empty()) window.kindFonts.of(bp::app::peekDocumentKind(dataFile), window.breakers);
  } catch (const std::exception& e) {
    bp::app::reportFailure(e.what());
    return 1;
  }
  const int code = QApplication::exec();
  // The job is over: its outputs are closed and the data file is gone.
  if constexpr (!bp::data::kTearDownAtEnd) bp::data::endAtOnce(code);
  return code;
}
