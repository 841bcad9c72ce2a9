// What the message to an investor says: where it goes, its subject, its text
// and the attachment's name, taken from the document's data file. All texts
// are UTF-8; nothing here is encoded for a header yet.
#pragma once
#include <string>

#include "data/bill_file.h"
#include "data/line_list.h"

namespace bp::mail {

struct Letter {
  std::string to;            // the investor's address, as addressProblem takes it
  std::string investorName;  // the header record's data::kInvestorNameField
  std::string title;         // the document's heading, "交易对账单"
  std::string period;        // "2008年04月01日至2008年06月30日", or "截至2008年06月30日"
  std::string subject;       // "澄岳基金 交易对账单 2008年04月01日至2008年06月30日"
  std::string body;          // the text part
  std::string fileName;      // "交易对账单_20080630.pdf"
  std::string messageId;     // LEFT@DOMAIN, without the angle brackets
};

// How the run words its letters.
struct LetterSettings {
  int toField = 0;                // the header field with the address
  std::string senderDomain;       // the Message-ID's right side: the sender's domain
  std::string ownText;            // the registrar's text with {name}, {period}, {title}; "": the kind's own
  bool investorsPassword = true;  // each PDF opens with the investor's own password (no run-wide one)
};

// The letter for the document of kind `kind` ("0", "1", "2") read from
// `bill`; `fingerprint` (hexadecimal, the same for the same data file)
// makes its Message-ID. Throws data::Failure when the header record gives no
// usable address.
Letter letterFor(const data::BillFile& bill, const std::string& kind, const LetterSettings& settings,
                 const std::string& fingerprint);

// What identifies a data file for its Message-ID: its name (`name`, without
// its folder, which a file may change between runs) and its lines, each
// ended by a line feed.
std::string fingerprintInput(const std::string& name, const data::LineList& lines);

// The registrar's text with its placeholders filled in: {name}, {period} and
// {title}; any other brace stays as it is.
std::string fillPlaceholders(const std::string& text, const Letter& letter);

}  // namespace bp::mail
