// The message to an investor as MIME bytes, built by GMime: every header with
// text from a data file encoded (RFC 2047), the text part UTF-8 in base64,
// the PDF application/pdf in base64 (OpenSSL's, put in after GMime has made
// the rest) with its Chinese file name (RFC 2231).
// Line ends are CR LF, as the message goes over SMTP.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "mail/letter.h"

namespace bp::mime {

struct Sender {
  std::string address;
  std::string name;  // display name (UTF-8), or ""
};

// The whole message, dated `date`. Throws data::Failure when an address
// would not go into its header as it is (an "xn--" part of its domain that is
// no well-formed international domain name).
std::string messageBytes(const mail::Letter& letter, const Sender& from, std::string_view pdf, std::time_t date);

}  // namespace bp::mime
