// Control lines, record types, the header search, the header split and the row split.
#pragma once
#include <functional>
#include <string>

#include "data/line_list.h"
#include "data/record_table.h"

namespace bp::data {

// True when the second byte of the (untrimmed) line is t.
bool isRecordType(const std::string& line, char t);

// Index of the first line in [first, last] whose record type is '1';
// `current` when there is none (the documents pass their HeaderIndex, 0 at start).
int findHeaderIndex(const LineList& lines, int first, int last, int current);

struct HeaderValue {
  int field;          // from 1; field 1 is the record type
  std::string value;  // GB2312 bytes
  bool last;          // true for the last field of the line
  // True when the field is one quoted value as it was written: it ended with
  // its closing quote (before the delimiter, or as the line's last byte) and
  // holds no other quote. A line cut short inside a field, or a field whose
  // closing quote is missing, gives false.
  bool whole = false;
};

// Cuts a header line at the pattern delimiter+quote, delivering every field in
// ascending order to `deliver`, each before the next is cut.
void splitHeader(const std::string& line, const std::string& delimiter, const std::string& quote,
                 const std::function<void(const HeaderValue&)>& deliver);

// Appends one row to `table` and fills it from the record line, cut at the
// delimiter alone. Fails as RecordTable::setField does for a 41st field.
void splitRow(const std::string& line, const std::string& delimiter, const std::string& quote, RecordTable& table);

}  // namespace bp::data
