#include "data/bill_file.h"

#include "data/text_ops.h"

namespace bp::data {

std::string BillFile::kind() const { return trim(lines.line(kKindLine)); }

bool BillFile::wantsPreview() const { return trim(lines.line(kPreviewLine)) == "1"; }

int BillFile::readHeader(int current, const std::function<void(const HeaderValue&)>& deliver) const {
  const int header = findHeaderIndex(lines, kFirstRecordLine, lastLine(), current);
  if (header >= 0) splitHeader(lines.line(header), delimiter, quote, deliver);
  return header;
}

void BillFile::forEachRecord(const std::function<void(const std::string&)>& take) const {
  for (int i = kFirstRecordLine; i <= lastLine(); ++i) take(lines.line(i));
}

}  // namespace bp::data
