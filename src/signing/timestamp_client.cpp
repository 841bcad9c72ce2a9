#include "signing/timestamp_client.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ts.h>

#include "curl/curl_library.h"
#include "data/failure.h"
#include "signing/openssl_handles.h"
#include "signing/signing_key.h"

namespace bp::signing {

namespace {

constexpr long kConnectSeconds = 5;
constexpr long kAnswerSeconds = 20;
// The most bytes an answer may have: a token with a long chain is a few
// kilobytes; more is no answer of an authority.
constexpr std::size_t kMaxAnswerBytes = std::size_t{64} * 1024;

// The answer as it comes, refused past its limit.
struct Answer {
  std::string bytes;
  bool tooLarge = false;
};

std::size_t collect(char* bytes, std::size_t size, std::size_t count, void* into) {
  Answer& answer = *static_cast<Answer*>(into);
  if (answer.bytes.size() + size * count > kMaxAnswerBytes) {
    answer.tooLarge = true;
    return 0;  // ends the transfer
  }
  answer.bytes.append(bytes, size * count);
  return size * count;
}

// A request for a token over the SHA-256 of `value`, with a random nonce and
// the authority's certificate asked for.
TsRequestPtr requestFor(const std::string& value) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned digestLength = 0;
  TsRequestPtr request(TS_REQ_new());
  TS_MSG_IMPRINT* imprint = TS_MSG_IMPRINT_new();
  X509_ALGOR* algorithm = X509_ALGOR_new();
  unsigned char nonceBytes[8];
  BIGNUM* nonceNumber = nullptr;
  ASN1_INTEGER* nonce = nullptr;
  const bool made = EVP_Digest(value.data(), value.size(), digest, &digestLength, sha256(), nullptr) == 1 && request &&
                    imprint && algorithm && TS_REQ_set_version(request.get(), 1) &&
                    X509_ALGOR_set0(algorithm, OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) &&
                    TS_MSG_IMPRINT_set_algo(imprint, algorithm) &&
                    TS_MSG_IMPRINT_set_msg(imprint, digest, static_cast<int>(digestLength)) &&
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

// The answer is for this request: its version, its imprint and its nonce.
// Neither its signature nor the authority's name is asked of OpenSSL's check
// here: both need the signer, which is checked on its own.
bool answersRequest(TS_REQ* request, TS_RESP* response) {
  const TsVerifyPtr verify(TS_REQ_to_TS_VERIFY_CTX(request, nullptr));
  if (!verify) return false;
  TS_VERIFY_CTX_set_flags(verify.get(), TS_VFY_VERSION | TS_VFY_IMPRINT | TS_VFY_NONCE);
  return TS_RESP_verify_response(verify.get(), response) == 1;
}

// The token's signature verifies with the certificate it carries.
bool tokenSignatureHolds(PKCS7* token) {
  X509_STORE* none = X509_STORE_new();
  const bool holds = none && PKCS7_verify(token, nullptr, none, nullptr, nullptr, PKCS7_NOVERIFY) == 1;
  X509_STORE_free(none);
  return holds;
}

// Why OpenSSL did not take a certificate: the certificate check's own words
// where it gave them.
std::string verifyError() {
  const char* data = nullptr;
  int flags = 0;
  ERR_peek_last_error_data(&data, &flags);
  std::string why = data && (flags & ERR_TXT_STRING) ? data : "";
  const std::string prefix = "Verify error:";
  if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
  if (why.empty()) return lastOpenSslError();
  ERR_clear_error();
  return why;
}

}  // namespace

std::string withoutCredentials(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t host = scheme + 3;
  const std::size_t authorityEnd = url.find_first_of("/?#", host);
  const std::size_t at = url.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 1);
  if (at == std::string::npos || at < host) return url;
  return url.substr(0, host) + url.substr(at + 1);
}

TimestampClient::TimestampClient(std::string url, const std::string& caPath, std::string user,
                                 std::shared_ptr<const data::Secret> password)
    : url_(std::move(url)),
      shownUrl_(withoutCredentials(url_)),
      user_(std::move(user)),
      password_(std::move(password)) {
  if (!caPath.empty()) {
    trusted_ = X509_STORE_new();
    if (!trusted_) fail("out of memory");
    for (const X509Ptr& certificate : readCertificates(caPath))
      if (!X509_STORE_add_cert(trusted_, certificate.get())) fail("the certificates of " + caPath + " cannot be used");
  }
  try {
    curl_ = curl::library().easyInit();
  } catch (const data::Failure& failure) {
    fail(failure.what());
  }
}

TimestampClient::~TimestampClient() {
  if (curl_) curl::library().easyCleanup(static_cast<CURL*>(curl_));
  X509_STORE_free(trusted_);
}

void TimestampClient::fail(const std::string& why, bool unreachable) const {
  ERR_clear_error();
  const std::string message = "Cannot time-stamp the signature at " + shownUrl_ + ": " + why;
  if (unreachable) throw data::ServiceFailure("the time-stamping authority at " + shownUrl_, message);
  throw data::Failure(message);
}

std::string TimestampClient::post(const std::string& query) {
  CURL* curl = static_cast<CURL*>(curl_);
  if (!curl) fail("the HTTP client cannot be started");
  const curl::CurlLibrary& c = curl::library();
  Answer answer;
  curl_slist* headers = c.slistAppend(nullptr, "Content-Type: application/timestamp-query");
  if (!headers) fail("out of memory");
  const bool set =
      c.easySetopt(curl, CURLOPT_URL, url_.c_str()) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_POSTFIELDS, query.data()) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(query.size())) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_TIMEOUT, kAnswerSeconds) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_WRITEFUNCTION, collect) == CURLE_OK &&
      c.easySetopt(curl, CURLOPT_WRITEDATA, &answer) == CURLE_OK &&
      (user_.empty() || (c.easySetopt(curl, CURLOPT_USERNAME, user_.c_str()) == CURLE_OK &&
                         c.easySetopt(curl, CURLOPT_PASSWORD, password_ ? password_->text().c_str() : "") == CURLE_OK));
  const CURLcode result = set ? c.easyPerform(curl) : CURLE_OK;
  // The list goes once the handle no longer points at it (else it is kept).
  if (c.easySetopt(curl, CURLOPT_HTTPHEADER, nullptr) == CURLE_OK) c.slistFreeAll(headers);
  if (!set) fail("the HTTP client cannot be set up (it must be limited to http and https)");
  if (answer.tooLarge) fail("its answer is larger than 64 KB");
  if (result != CURLE_OK) fail(c.easyStrerror(result), true);
  long status = 0;
  if (c.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) fail("its answer has no HTTP status");
  if (status != 200) fail("it answered with HTTP status " + std::to_string(status), true);
  return std::move(answer.bytes);
}

std::string TimestampClient::tokenFor(const std::string& signatureValue) {
  const TsRequestPtr request = requestFor(signatureValue);
  if (!request) fail("the request cannot be made");
  const std::string answer = post(derOf<TS_REQ>(request.get(), i2d_TS_REQ));
  const auto* bytes = reinterpret_cast<const unsigned char*>(answer.data());
  const TsResponsePtr response(d2i_TS_RESP(nullptr, &bytes, static_cast<long>(answer.size())));
  if (!response) fail("its answer is not a time-stamp response");
  if (ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get()))) > 1)
    fail("it refused the request");
  if (!answersRequest(request.get(), response.get())) fail("its token is not for this signature");
  PKCS7* token = TS_RESP_get_token(response.get());
  if (!token || !tokenSignatureHolds(token)) fail("its token's signature does not verify");
  if (trusted_) {
    // The chain to the certificate authorities given, the critical extended
    // key usage timeStamping, and the signing certificate the token names.
    X509* signer = nullptr;
    const bool trusted = TS_RESP_verify_signature(token, nullptr, trusted_, &signer) == 1;
    X509_free(signer);
    if (!trusted) {
      const std::string why = verifyError();
      fail("its certificate is not trusted for time-stamps (--timestamp-ca)" + (why.empty() ? "" : ": " + why));
    }
  }
  std::string der = derOf<PKCS7>(token, i2d_PKCS7);
  if (der.empty()) fail("its token cannot be encoded");
  ERR_clear_error();
  return der;
}

}  // namespace bp::signing
