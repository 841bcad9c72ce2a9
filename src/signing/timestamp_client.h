// A client of a time-stamping authority (RFC 3161 over HTTP): asks for a
// token over a signature value and takes it only when the authority granted
// it for exactly that value and that request, signed with the certificate it
// carries; with the authority's certificate authorities given, only when
// that certificate chains to one of them and is meant for time-stamping.
#pragma once
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "data/secret.h"

namespace bp::signing {

class TimestampClient {
 public:
  // `caPath`: a PEM file of the certificate authorities the authority's
  // certificate must chain to; empty: the authority is not authenticated.
  // `user` and `password`: the login (HTTP basic authentication); an empty
  // user: none. Throws data::Failure when that file cannot be read.
  TimestampClient(std::string url, const std::string& caPath, std::string user = "",
                  std::shared_ptr<const data::Secret> password = nullptr);
  ~TimestampClient();
  TimestampClient(const TimestampClient&) = delete;
  TimestampClient& operator=(const TimestampClient&) = delete;

  // The time-stamp token (DER of its CMS SignedData) over the SHA-256 of
  // `signatureValue`. Throws data::ServiceFailure when the authority cannot
  // be reached, does not answer in time or answers with an HTTP error, and
  // data::Failure when it answers with an error, with more
  // than 64 KB or with a token that is not for this value or this request
  // (version, imprint, nonce), whose signature does not verify with the
  // certificate it carries, or (with certificate authorities) whose
  // certificate is not trusted for time-stamps. The messages show the URL
  // without a user name or password.
  std::string tokenFor(const std::string& signatureValue);

 private:
  std::string post(const std::string& query);
  // `unreachable`: the authority could not be reached, did not answer in time
  // or answered with an HTTP error; a failure of the service (data::ServiceFailure),
  // not of this request.
  [[noreturn]] void fail(const std::string& why, bool unreachable = false) const;

  std::string url_;
  std::string shownUrl_;  // the URL without its credentials
  std::string user_;
  std::shared_ptr<const data::Secret> password_;
  X509_STORE* trusted_ = nullptr;  // the --timestamp-ca certificates; none: not authenticated
  void* curl_ = nullptr;           // one connection for the worker's whole life, reused
};

// `url` without the user name and password it may carry before its host
// ("https://user:secret@tsa.example/" gives "https://tsa.example/").
std::string withoutCredentials(const std::string& url);

}  // namespace bp::signing
