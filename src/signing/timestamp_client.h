// A client of a time-stamping authority (RFC 3161 over HTTP): asks for a
// token over a signature value and takes it only when the authority granted
// it for exactly that value and that request.
#pragma once
#include <string>

namespace bp::signing {

class TimestampClient {
 public:
  explicit TimestampClient(std::string url);
  ~TimestampClient();
  TimestampClient(const TimestampClient&) = delete;
  TimestampClient& operator=(const TimestampClient&) = delete;

  // The time-stamp token (DER of its CMS SignedData) over the SHA-256 of
  // `signatureValue`. Throws data::ServiceFailure when the authority cannot
  // be reached, does not answer in time or answers with an HTTP error, and
  // data::Failure when it answers with an error or with a token that is not
  // for this value or this request (imprint, nonce), or whose signature does
  // not verify with the certificate it carries.
  std::string tokenFor(const std::string& signatureValue);

 private:
  std::string post(const std::string& query);

  std::string url_;
  void* curl_ = nullptr;  // one connection for the worker's whole life, reused
};

}  // namespace bp::signing
