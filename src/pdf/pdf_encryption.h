// What the PDF writer needs to write an encrypted file: the /Encrypt
// dictionary and the cipher that every string and stream goes through. The
// security handler that makes both lives elsewhere; the writer only applies it.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bp::pdf {

struct Encryption {
  std::string dictionary;  // the /Encrypt dictionary: "<< /Filter /Standard ... >>", written as it is
  std::string extension;   // the catalog's /Extensions entry that declares it ("/ADBE << ... >>"), or ""
  // Puts the bytes of one string or stream, encrypted, in `into` (what it
  // held is replaced, its room kept); a new random start each call.
  std::function<void(std::string_view bytes, std::string& into)> encrypt;
};

}  // namespace bp::pdf
