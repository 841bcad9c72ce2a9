#include "signing/key_check.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <ctime>

#include "data/failure.h"

namespace bp::signing {

namespace {

std::string dayOf(const ASN1_TIME* time) {
  std::tm tm{};
  if (!ASN1_TIME_to_tm(time, &tm)) return "an unreadable date";
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// RSA of 2048 bits or more, ECDSA on P-256 or P-384.
bool supportedKind(EVP_PKEY* publicKey) {
  switch (EVP_PKEY_get_base_id(publicKey)) {
    case EVP_PKEY_RSA: return EVP_PKEY_get_bits(publicKey) >= 2048;
    case EVP_PKEY_EC: {
      char curve[64] = {};
      std::size_t length = 0;
      if (!EVP_PKEY_get_group_name(publicKey, curve, sizeof curve, &length)) return false;
      const std::string name(curve, length);
      return name == "prime256v1" || name == "P-256" || name == "secp384r1" || name == "P-384";
    }
    default: return false;
  }
}

// A signature made by the key verifies with the certificate's public key: for
// a token this also shows that the token signs with this PIN.
bool signsForCertificate(EVP_PKEY* privateKey, EVP_PKEY* publicKey) {
  static const unsigned char probe[] = "a signature that the certificate must verify";
  MdContextPtr sign(EVP_MD_CTX_new()), verify(EVP_MD_CTX_new());
  unsigned char signature[1024];
  std::size_t length = sizeof signature;
  return sign && verify && EVP_DigestSignInit(sign.get(), nullptr, sha256(), nullptr, privateKey) == 1 &&
         EVP_DigestSign(sign.get(), signature, &length, probe, sizeof probe) == 1 &&
         EVP_DigestVerifyInit(verify.get(), nullptr, sha256(), nullptr, publicKey) == 1 &&
         EVP_DigestVerify(verify.get(), signature, length, probe, sizeof probe) == 1;
}

}  // namespace

void checkSigningKey(const SigningKey& key, const std::string& name) {
  const auto fail = [&name](const std::string& why) {
    ERR_clear_error();
    throw data::Failure("Cannot sign with " + name + ": " + why);
  };
  X509* certificate = key.certificate();
  EVP_PKEY* publicKey = X509_get0_pubkey(certificate);
  if (!publicKey) fail("its certificate holds no public key that can be read");
  if (!supportedKind(publicKey))
    fail("its key is of a kind that is not supported (RSA of 2048 bits or more, ECDSA P-256 or P-384)");
  if (!X509_check_private_key(certificate, key.privateKey()) || !signsForCertificate(key.privateKey(), publicKey))
    fail("the key and the certificate do not match");
  // No key usage at all allows every use.
  if ((X509_get_key_usage(certificate) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) == 0)
    fail("its certificate's key usage allows no digital signatures");
  if (X509_cmp_current_time(X509_get0_notBefore(certificate)) >= 0)
    fail("its certificate is not valid before " + dayOf(X509_get0_notBefore(certificate)));
  if (X509_cmp_current_time(X509_get0_notAfter(certificate)) <= 0)
    fail("its certificate expired on " + dayOf(X509_get0_notAfter(certificate)));
  ERR_clear_error();
}

}  // namespace bp::signing
