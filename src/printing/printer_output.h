// Printing a report on a CUPS queue: choosing the queue, setting the printer up
// for the full A4 sheet, and making sure the scheduler took the job.
#pragma once
#include <string>

#include "engine/model.h"
#include "engine/page_store.h"

class QPrinter;

namespace bp::printing {

// True when the CUPS scheduler answers within a short time.
bool printServiceReachable();

// The queue to print on: `name` when given, else the default destination
// (LPDEST, PRINTER and lpoptions count, as for lp). Throws data::Failure telling
// apart an unreachable scheduler, a missing default and a missing named queue.
std::string choosePrinter(const std::string& name);

// A4 portrait, the full sheet with no margins added, one copy, one-sided, the
// job named after `title`.
void setUpPrinter(QPrinter& printer, const std::string& queue, const std::string& title);

// One print pass of the report onto the queue (see choosePrinter), with the
// progress window when `showProgress` (there is a display to show it on).
// Throws data::Failure when the scheduler refused the job.
engine::PageStore printOnPrinter(engine::Report& report, const std::string& printerName, bool showProgress);

// Sends the PDF file at `path` to the queue (see choosePrinter) as one job
// named `title`; returns the scheduler's job id. Throws data::Failure when
// the scheduler refused it.
int printPdfFile(const std::string& path, const std::string& printerName, const std::string& title);

}  // namespace bp::printing
