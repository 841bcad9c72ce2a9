// Reading a signed PDF the program wrote: its signature's byte range, the
// signed bytes and the DER signature in /Contents; what pdfsig says of it;
// `openssl cms -verify` of the signature over the signed bytes.
#pragma once
#include <string>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

struct SignedPdf {
  bool found = false;       // one /ByteRange with four numbers, /Contents a hex string between the two ranges
  std::string signedBytes;  // the bytes the /ByteRange names
  std::string signature;    // the DER in /Contents, without its padding
  std::size_t contentsAt = 0;
};

SignedPdf readSignedPdf(const std::string& path);

// The program's environment for a signing test: headless (as headlessEnvironment),
// the test token's SoftHSM2 configuration, and no PIN from the caller's environment.
EnvChanges signingEnvironment(const TempDir& dir);

// The time-stamp of a CMS signature: how many unsigned attributes it has, the
// DER of its signature-time-stamp-token ("" when there is none), and the
// signature value that the token stamps.
struct TimeStamp {
  int unsignedAttributes = 0;
  std::string token, value;
};
TimeStamp timeStampOf(const std::string& signature);

// `openssl ts -verify` of a time-stamp token over a signature value, trusting
// the test authority's root.
RunResult verifyTimeStamp(const std::string& token, const std::string& value);

// pdfsig's report of the file, trusting the test PKI's root (nssdb); an
// encrypted file opened with `password`.
RunResult pdfsig(const std::string& path, const std::string& password = "");

// `openssl cms -verify` of a detached signature (DER) over `content`,
// trusting the test root; and of a PDF's signature over its signed bytes.
RunResult verifyWithOpenSsl(const std::string& signature, const std::string& content);
RunResult verifyWithOpenSsl(const SignedPdf& pdf);

}  // namespace bp::test
