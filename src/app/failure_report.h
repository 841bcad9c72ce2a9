// How a failed job reaches the user: one line on standard error, and a message
// box titled with the application title when there is a display.
#pragma once
#include <QString>
#include <string>

#include "data/failure.h"
#include "text/codec.h"

namespace bp::app {

// The application title, also the title of every failure message box.
inline constexpr const char* kApplicationTitle = "自助打印";

using data::failureMessageText;
using text::displayText;

// True when the running platform shows windows (not offscreen or minimal).
bool hasDisplay();

// Writes "BillPrintZENLOR: <text>" to standard error and, with a display, shows
// the critical message box (OK button) and waits until it is confirmed.
void reportFailure(const std::string& what);

// Writes "BillPrintZENLOR: <text>" to standard error only (the "." rule as
// above): something the caller should know about a job that still ran to its end.
void reportNote(const std::string& what);

}  // namespace bp::app
