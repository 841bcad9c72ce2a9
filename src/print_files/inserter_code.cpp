#include "print_files/inserter_code.h"

#include <dmtx.h>

#include <cstdio>
#include <memory>

#include "data/failure.h"
#include "pdf/pdf_bytes.h"

namespace bp::print_files {

namespace {

struct EncodeEnd {
  void operator()(DmtxEncode* encode) const { dmtxEncodeDestroy(&encode); }
};

}  // namespace

std::string codeText(const SheetCode& code) {
  char text[64];
  std::snprintf(text, sizeof text, "F%04d P%06d S%d/%d", code.fileNumber, code.sequence, code.sheet, code.sheets);
  return text;
}

// libdmtx numbers the symbol's rows from its foot, where the finder's solid
// edge lies: a page's rows go down.
std::string codeOperators(const std::string& text) {
  const std::unique_ptr<DmtxEncode, EncodeEnd> encode(dmtxEncodeCreate());
  std::string bytes = text;
  if (!encode || dmtxEncodeSetProp(encode.get(), DmtxPropSizeRequest, DmtxSymbolSquareAuto) != DmtxPass ||
      dmtxEncodeDataMatrix(encode.get(), static_cast<int>(bytes.size()),
                           reinterpret_cast<unsigned char*>(bytes.data())) != DmtxPass)
    throw data::Failure("Cannot make the inserter code \"" + text + "\"");
  const int rows = encode->region.symbolRows, cols = encode->region.symbolCols;
  if (rows * kCodeModulePx > kCodeRoomPx || cols * kCodeModulePx > kCodeRoomPx)
    throw data::Failure("The inserter code \"" + text + "\" does not fit its place");
  std::string out = "0 g\n";
  for (int row = 0; row < rows; ++row) {
    const double y = kCodeTopPx + (rows - 1 - row) * kCodeModulePx;
    for (int col = 0; col < cols;) {
      if (!(dmtxSymbolModuleStatus(encode->message, encode->region.sizeIdx, row, col) & DmtxModuleOnRGB)) {
        ++col;
        continue;
      }
      int end = col + 1;  // a run of dark modules is one rectangle
      while (end < cols && dmtxSymbolModuleStatus(encode->message, encode->region.sizeIdx, row, end) & DmtxModuleOnRGB)
        ++end;
      pdf::syntax::appendNumbers(out,
                                 {kCodeLeftPx + col * kCodeModulePx, y, (end - col) * kCodeModulePx, kCodeModulePx});
      out += "re\n";
      col = end;
    }
  }
  return out + "f\n";
}

}  // namespace bp::print_files
