// A whole fill and layout of a document from arbitrary file contents: the
// document kind comes from the file's own line 0, as in a real job; files
// whose line 0 selects nothing are laid out as each of the three kinds.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/failure.h"
#include "data/line_list.h"
#include "data/text_ops.h"
#include "engine/passes.h"
#include "engine/text.h"
#include "layout/line_breaker.h"
#include "reports/document.h"

namespace {

void runJob(const bp::data::LineList& lines, const char* kind) {
  static bp::layout::Breakers breakers;
  auto doc = bp::reports::createDocument(kind, breakers);
  if (!doc) return;
  doc->FieldDelimiter = ",";
  doc->QuoteMark = "\"";
  doc->StartDateText = lines.line(2);
  doc->EndDateText = lines.line(3);
  doc->SourceLines = &lines;
  doc->FirstLineIndex = 4;
  doc->LastLineIndex = lines.count() - 1;
  try {
    doc->TotalPages = static_cast<int>(bp::engine::preparePass(*doc).pages.size());
    bp::engine::previewPass(*doc);
  } catch (const bp::data::Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_document";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  bp::engine::installFonts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;  // big inputs only slow the search down
  bp::data::LineList lines;
  try {
    lines.loadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const bp::data::Failure&) {
    return 0;
  }
  const std::string kind = bp::data::trim(lines.line(0));
  if (kind == "0" || kind == "1" || kind == "2") {
    runJob(lines, kind.c_str());
  } else {
    for (const char* k : {"0", "1", "2"}) runJob(lines, k);
  }
  return 0;
}
