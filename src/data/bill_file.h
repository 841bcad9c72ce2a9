// A bill data file as a job reads it: its lines, the delimiter and quote its
// records are cut with, and what its control lines and header record say.
// The control lines come first (the kind, the preview flag, the period's two
// dates); the record lines follow, the header record being the first of
// type "1".
#pragma once
#include <functional>
#include <string>

#include "data/line_list.h"
#include "data/records.h"

namespace bp::data {

inline constexpr int kKindLine = 0;
inline constexpr int kPreviewLine = 1;
inline constexpr int kStartDateLine = 2;
inline constexpr int kEndDateLine = 3;
inline constexpr int kFirstRecordLine = 4;

// The header record's fields that more than one part of the program reads
// (each document reads others of its own too).
inline constexpr int kRecipientField = 4;      // the mailing block's recipient
inline constexpr int kPostalAddressField = 5;  // the mailing block's address
inline constexpr int kPostcodeField = 6;       // the mailing block's postcode
inline constexpr int kInvestorNameField = 7;
inline constexpr int kIdentityNumberField = 14;

struct BillFile {
  LineList lines;
  std::string delimiter = ",";
  std::string quote = "\"";

  // The document kind, line 0 without its blanks ("0", "1", "2" make a document).
  std::string kind() const;
  // Whether line 1 asks for a preview: "1", blanks aside.
  bool wantsPreview() const;
  // The last record line (kFirstRecordLine - 1 when there is none).
  int lastLine() const { return lines.count() - 1; }

  // Finds the header record (`current` when there is none: the documents pass
  // the index they found before, -1 passes none) and, when there is a line
  // there, delivers its fields to `deliver` as splitHeader does. Returns the
  // index.
  int readHeader(int current, const std::function<void(const HeaderValue&)>& deliver) const;
  // Each record line in turn, as `take(line)`.
  void forEachRecord(const std::function<void(const std::string&)>& take) const;
  // Appends the record line to `table`, cut as splitRow cuts it.
  void splitRecord(const std::string& line, RecordTable& table) const { splitRow(line, delimiter, quote, table); }
};

}  // namespace bp::data
