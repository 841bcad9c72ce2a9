#include "signing/cades_signature.h"

#include <openssl/err.h>
#include <openssl/objects.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/failure.h"

namespace bp::signing {

namespace {

[[noreturn]] void fail(const std::string& what) {
  const std::string why = lastOpenSslError();
  throw data::Failure("Cannot sign the document: " + what + (why.empty() ? "" : " (" + why + ")"));
}

// The signed attributes as they are signed: their DER encodings as a SET OF,
// in DER's order (by their bytes; of two where one begins the other, the
// shorter first), the order in which they are written in the SignerInfo.
std::string signedAttributesDer(CMS_SignerInfo* signer) {
  std::vector<std::string> attributes;
  for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i)
    attributes.push_back(derOf<X509_ATTRIBUTE>(CMS_signed_get_attr(signer, i), i2d_X509_ATTRIBUTE));
  std::sort(attributes.begin(), attributes.end(), [](const std::string& a, const std::string& b) {
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return order != 0 ? order < 0 : a.size() < b.size();
  });
  std::string content;
  for (const std::string& attribute : attributes) content += attribute;
  std::string der(1, '\x31');  // SET
  const std::size_t length = content.size();
  if (length < 0x80) {
    der += static_cast<char>(length);
  } else {
    std::string octets;
    for (std::size_t rest = length; rest > 0; rest >>= 8) octets.insert(octets.begin(), static_cast<char>(rest & 0xFF));
    der += static_cast<char>(0x80 | octets.size());
    der += octets;
  }
  return der + content;
}

// Signs the signed attributes with the key and sets the signature value.
// OpenSSL's own signing step would add a signing-time attribute, which
// PAdES leaves out.
std::string signAttributes(CMS_SignerInfo* signer, EVP_PKEY* key) {
  const std::string attributes = signedAttributesDer(signer);
  MdContextPtr context(EVP_MD_CTX_new());
  std::size_t length = 0;
  if (!context || EVP_DigestSignInit(context.get(), nullptr, sha256(), nullptr, key) != 1 ||
      EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(attributes.data()),
                     attributes.size()) != 1)
    fail("the key cannot sign");
  std::string value(length, '\0');
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(value.data()), &length,
                     reinterpret_cast<const unsigned char*>(attributes.data()), attributes.size()) != 1)
    fail("the key did not sign");
  value.resize(length);
  if (!ASN1_STRING_set(CMS_SignerInfo_get0_signature(signer), value.data(), static_cast<int>(value.size())))
    fail("out of memory");
  return value;
}

// Removes every attribute `nid` of the signer, signed or unsigned.
void removeAttributes(CMS_SignerInfo* signer, int nid, bool isSigned) {
  for (;;) {
    const int at = isSigned ? CMS_signed_get_attr_by_NID(signer, nid, -1)
                            : CMS_unsigned_get_attr_by_NID(signer, nid, -1);
    if (at < 0) return;
    X509_ATTRIBUTE_free(isSigned ? CMS_signed_delete_attr(signer, at) : CMS_unsigned_delete_attr(signer, at));
  }
}

}  // namespace

CadesSigner::CadesSigner(const SigningKey& key) : key_(key) {
  constexpr unsigned kFlags = CMS_PARTIAL | CMS_DETACHED | CMS_BINARY;
  cms_.reset(CMS_sign(nullptr, nullptr, nullptr, nullptr, kFlags));
  if (!cms_) fail("out of memory");
  // CMS_CADES adds the signing-certificate-v2 attribute (ESS, RFC 5035).
  signer_ =
      CMS_add1_signer(cms_.get(), key.certificate(), key.privateKey(), sha256(), kFlags | CMS_NOSMIMECAP | CMS_CADES);
  if (!signer_) fail("the signer cannot be set up");
  for (const X509Ptr& certificate : key.chain())
    if (!CMS_add1_cert(cms_.get(), certificate.get())) fail("the chain cannot be added");
  if (CMS_signed_add1_attr_by_NID(signer_, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data), -1) != 1)
    fail("the signed attributes cannot be set");
  ERR_clear_error();
}

std::string CadesSigner::sign(const Sha256& digest, const TimeStamper& timeStamper) {
  // The last signature's digest and time-stamp go; this one's come.
  removeAttributes(signer_, NID_pkcs9_messageDigest, true);
  removeAttributes(signer_, NID_id_smime_aa_timeStampToken, false);
  if (CMS_signed_add1_attr_by_NID(signer_, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, digest.data(),
                                  static_cast<int>(digest.size())) != 1)
    fail("the signed attributes cannot be set");
  const std::string value = signAttributes(signer_, key_.privateKey());
  if (timeStamper) {
    const std::string token = timeStamper(value);
    if (CMS_unsigned_add1_attr_by_NID(signer_, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE, token.data(),
                                      static_cast<int>(token.size())) != 1)
      fail("the time-stamp token cannot be added");
  }
  std::string der = derOf<CMS_ContentInfo>(cms_.get(), i2d_CMS_ContentInfo);
  if (der.empty()) fail("the signature cannot be encoded");
  ERR_clear_error();
  return der;
}

}  // namespace bp::signing
