// A print file's manifest, NAME.csv beside NAME.pdf: a header row, then one
// row per mailpiece, for the shop to reconcile every piece against and to
// find the pages of one it reprints. RFC 4180: CRLF after every row, a field
// quoted (its quotes doubled) when it holds a comma, a quote, CR or LF; UTF-8
// (the data files' GB2312 texts converted).
#pragma once
#include <string>

namespace bp::batch {

struct ManifestRow {
  int sequence = 0;
  std::string dataFile;  // the path as the run was given it
  std::string kind;      // statement, confirmation or certificate
  std::string account;   // GB2312 bytes, as the document prints them
  std::string postcode;  // GB2312 bytes; empty without a mailing block
  std::string recipient;
  int firstPage = 0;  // of the print file, from 1
  int pages = 0;
  int sheets = 0;
};

// "sequence,data file,kind,account,postcode,recipient,first page,pages,sheets" and CRLF.
std::string manifestHeader();
std::string manifestRow(const ManifestRow& row);

// The field as RFC 4180 writes it.
std::string csvField(const std::string& utf8);

}  // namespace bp::batch
