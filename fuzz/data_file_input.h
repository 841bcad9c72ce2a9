// What the targets that read a whole data file share: the file's lines, each
// laid out as the document its line 0 selects, or as each of the three kinds
// when it selects none; and, for those that lay documents out, Qt with the
// program's fonts.
#pragma once
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/line_list.h"
#include "data/text_ops.h"
#include "text/fonts.h"

namespace fuzzing {

// Inputs above 64 KiB only slow the search down.
inline constexpr std::size_t kMaxInputBytes = 64 * 1024;

// Calls job(lines, kind) for the input's document kind, or for "0", "1" and
// "2" in turn; nothing for an input longer than kMaxInputBytes.
template <typename Job>
void forEachKind(const std::uint8_t* data, std::size_t size, Job job) {
  if (size > kMaxInputBytes) return;
  bp::data::LineList lines;
  lines.loadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string kind = bp::data::trim(lines.line(0));
  for (const char* k : {"0", "1", "2"})
    if (kind == k || (kind != "0" && kind != "1" && kind != "2")) job(lines, k);
}

// An offscreen Qt application with the program's fonts, kept to the end: Qt's
// font caches outlive static objects.
inline void startQt(const char* name) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static std::string program = name;
  static char* argv[] = {program.data(), nullptr};
  new QGuiApplication(argc, argv);
  bp::text::installFonts();
}

}  // namespace fuzzing
