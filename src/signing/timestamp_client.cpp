#include "signing/timestamp_client.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ts.h>

#include "curl/curl_library.h"
#include "data/failure.h"
#include "signing/openssl_handles.h"

namespace bp::signing {

namespace {

constexpr long kConnectSeconds = 5;
constexpr long kAnswerSeconds = 20;

std::size_t collect(char* bytes, std::size_t size, std::size_t count, void* into) {
  static_cast<std::string*>(into)->append(bytes, size * count);
  return size * count;
}

// `unreachable`: the authority could not be reached, did not answer in time or
// answered with an HTTP error; a failure of the service, not of this request.
[[noreturn]] void fail(const std::string& url, const std::string& why, bool unreachable = false) {
  ERR_clear_error();
  const std::string message = "Cannot time-stamp the signature at " + url + ": " + why;
  if (unreachable) throw data::ServiceFailure("the time-stamping authority at " + url, message);
  throw data::Failure(message);
}

// A request for a token over the SHA-256 of `value`, with a random nonce and
// the authority's certificate asked for.
TsRequestPtr requestFor(const std::string& value) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(value.data()), value.size(), digest);
  TsRequestPtr request(TS_REQ_new());
  TS_MSG_IMPRINT* imprint = TS_MSG_IMPRINT_new();
  X509_ALGOR* algorithm = X509_ALGOR_new();
  unsigned char nonceBytes[8];
  BIGNUM* nonceNumber = nullptr;
  ASN1_INTEGER* nonce = nullptr;
  const bool made =
      request && imprint && algorithm && TS_REQ_set_version(request.get(), 1) &&
      X509_ALGOR_set0(algorithm, OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) &&
      TS_MSG_IMPRINT_set_algo(imprint, algorithm) && TS_MSG_IMPRINT_set_msg(imprint, digest, sizeof digest) &&
      TS_REQ_set_msg_imprint(request.get(), imprint) && RAND_bytes(nonceBytes, sizeof nonceBytes) == 1 &&
      (nonceNumber = BN_bin2bn(nonceBytes, sizeof nonceBytes, nullptr)) &&
      (nonce = BN_to_ASN1_INTEGER(nonceNumber, nullptr)) && TS_REQ_set_nonce(request.get(), nonce) &&
      TS_REQ_set_cert_req(request.get(), 1);
  // The setters copy what they are given.
  TS_MSG_IMPRINT_free(imprint);
  X509_ALGOR_free(algorithm);
  BN_free(nonceNumber);
  ASN1_INTEGER_free(nonce);
  return made ? std::move(request) : nullptr;
}

// The token's signature verifies with the certificate it carries. Whether
// that certificate is trusted is the reader's judgement, not ours.
bool tokenSignatureHolds(PKCS7* token) {
  X509_STORE* none = X509_STORE_new();
  const bool holds = none && PKCS7_verify(token, nullptr, none, nullptr, nullptr, PKCS7_NOVERIFY) == 1;
  X509_STORE_free(none);
  return holds;
}

}  // namespace

TimestampClient::TimestampClient(std::string url) : url_(std::move(url)) {
  try {
    curl_ = curl::library().easyInit();
  } catch (const data::Failure& failure) {
    fail(url_, failure.what());
  }
}

TimestampClient::~TimestampClient() {
  if (curl_) curl::library().easyCleanup(static_cast<CURL*>(curl_));
}

std::string TimestampClient::post(const std::string& query) {
  CURL* curl = static_cast<CURL*>(curl_);
  if (!curl) fail(url_, "the HTTP client cannot be started");
  const curl::CurlLibrary& c = curl::library();
  std::string answer;
  curl_slist* headers = c.slistAppend(nullptr, "Content-Type: application/timestamp-query");
  c.easySetopt(curl, CURLOPT_URL, url_.c_str());
  c.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
  c.easySetopt(curl, CURLOPT_POSTFIELDS, query.data());
  c.easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(query.size()));
  c.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  c.easySetopt(curl, CURLOPT_TIMEOUT, kAnswerSeconds);
  c.easySetopt(curl, CURLOPT_WRITEFUNCTION, collect);
  c.easySetopt(curl, CURLOPT_WRITEDATA, &answer);
  const CURLcode result = c.easyPerform(curl);
  c.slistFreeAll(headers);
  c.easySetopt(curl, CURLOPT_HTTPHEADER, nullptr);
  if (result != CURLE_OK) fail(url_, c.easyStrerror(result), true);
  long status = 0;
  c.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) fail(url_, "it answered with HTTP status " + std::to_string(status), true);
  return answer;
}

std::string TimestampClient::tokenFor(const std::string& signatureValue) {
  const TsRequestPtr request = requestFor(signatureValue);
  if (!request) fail(url_, "the request cannot be made");
  const std::string answer = post(derOf<TS_REQ>(request.get(), i2d_TS_REQ));
  const auto* bytes = reinterpret_cast<const unsigned char*>(answer.data());
  const TsResponsePtr response(d2i_TS_RESP(nullptr, &bytes, static_cast<long>(answer.size())));
  if (!response) fail(url_, "its answer is not a time-stamp response");
  if (ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get()))) > 1)
    fail(url_, "it refused the request");
  // Granted, for this request's imprint and nonce (no trust is asked for: the token's signer is checked below).
  const TsVerifyPtr verify(TS_REQ_to_TS_VERIFY_CTX(request.get(), nullptr));
  if (!verify || TS_RESP_verify_response(verify.get(), response.get()) != 1)
    fail(url_, "its token is not for this signature");
  PKCS7* token = TS_RESP_get_token(response.get());
  if (!token || !tokenSignatureHolds(token)) fail(url_, "its token's signature does not verify");
  std::string der = derOf<PKCS7>(token, i2d_PKCS7);
  if (der.empty()) fail(url_, "its token cannot be encoded");
  ERR_clear_error();
  return der;
}

}  // namespace bp::signing
