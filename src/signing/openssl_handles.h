// OpenSSL objects owned by unique_ptr: each freed by its own free function.
#pragma once
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace bp::signing {

template <typename T, void (*Free)(T*)>
struct OpenSslFree {
  void operator()(T* p) const { Free(p); }
};

inline void freeBio(BIO* bio) { BIO_free(bio); }
inline void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

using BioPtr = std::unique_ptr<BIO, OpenSslFree<BIO, freeBio>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, OpenSslFree<X509, X509_free>>;
using CertificatesPtr = std::unique_ptr<STACK_OF(X509), OpenSslFree<STACK_OF(X509), freeCertificates>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, OpenSslFree<PKCS12, PKCS12_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, OpenSslFree<CMS_ContentInfo, CMS_ContentInfo_free>>;
using MdContextPtr = std::unique_ptr<EVP_MD_CTX, OpenSslFree<EVP_MD_CTX, EVP_MD_CTX_free>>;
using TsRequestPtr = std::unique_ptr<TS_REQ, OpenSslFree<TS_REQ, TS_REQ_free>>;
using TsResponsePtr = std::unique_ptr<TS_RESP, OpenSslFree<TS_RESP, TS_RESP_free>>;
using TsVerifyPtr = std::unique_ptr<TS_VERIFY_CTX, OpenSslFree<TS_VERIFY_CTX, TS_VERIFY_CTX_free>>;

// The DER encoding of an object by its i2d function.
template <typename T>
std::string derOf(const T* object, int (*i2d)(const T*, unsigned char**)) {
  unsigned char* bytes = nullptr;
  const int length = i2d(object, &bytes);
  if (length <= 0) return {};
  std::string der(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  OPENSSL_free(bytes);
  return der;
}

// SHA-256, the one digest of the signatures and time-stamps: fetched once for
// the process. Throws data::Failure when OpenSSL has none.
const EVP_MD* sha256();

// OpenSSL's last error, as text for a message ("" when there is none); the
// error queue is emptied.
std::string lastOpenSslError();

}  // namespace bp::signing
