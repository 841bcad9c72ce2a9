#include "batch/manifest.h"

#include "text/codec.h"

namespace bp::batch {

namespace {

// A path is kept when it is UTF-8; a data file's text is GB2312.
std::string utf8Of(const std::string& bytes) {
  return text::isUtf8(bytes) ? bytes : text::displayText(bytes).toStdString();
}
std::string gbText(const std::string& bytes) { return text::toUnicode(bytes).toStdString(); }

}  // namespace

std::string csvField(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string manifestHeader() {
  return "sequence,data file,kind,account,postcode,recipient,first page,pages,sheets\r\n";
}

std::string manifestRow(const ManifestRow& row) {
  std::string line = std::to_string(row.sequence);
  for (const std::string& field :
       {utf8Of(row.dataFile), row.kind, gbText(row.account), gbText(row.postcode), gbText(row.recipient)})
    line += "," + csvField(field);
  for (const int number : {row.firstPage, row.pages, row.sheets}) line += "," + std::to_string(number);
  return line + "\r\n";
}

}  // namespace bp::batch
