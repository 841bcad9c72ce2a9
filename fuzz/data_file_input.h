// What the targets that read a whole data file share: the file, each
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

#include "data/bill_file.h"
#include "text/fonts.h"

namespace fuzzing {

// Inputs above 64 KiB only slow the search down.
inline constexpr std::size_t kMaxInputBytes = 64 * 1024;

// Calls job(bill, kind) for the input's document kind, or for "0", "1" and
// "2" in turn; nothing for an input longer than kMaxInputBytes. The bill is
// cut by the comma and the double quote.
template <typename Job>
void forEachKind(const std::uint8_t* data, std::size_t size, Job job) {
  if (size > kMaxInputBytes) return;
  bp::data::BillFile bill;
  bill.lines.loadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string kind = bill.kind();
  for (const char* k : {"0", "1", "2"})
    if (kind == k || (kind != "0" && kind != "1" && kind != "2")) job(bill, k);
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
