// The detached CAdES signatures: OpenSSL's own verifier accepts them over the
// content and rejects them over changed content; they carry the attributes
// PAdES asks for and no signing time, and the chain; a time-stamp, when one
// is asked for, is a token over the signature value that `openssl ts`
// verifies, and an authority that fails in any way fails the signature.
#include <gtest/gtest.h>
#include <openssl/cms.h>
#include <openssl/sha.h>

#include <cstdlib>

#include "common/test_pki.h"
#include "data/failure.h"
#include "signed_pdf.h"
#include "signing/signer.h"

namespace bp::signing {
namespace {

using test::TestPki;
using test::TestTsa;
using test::TsaMode;

const std::string kContent = "the bytes of a document, as they were signed";

Sha256 digestOf(const std::string& content) {
  Sha256 digest{};
  SHA256(reinterpret_cast<const unsigned char*>(content.data()), content.size(), digest.data());
  return digest;
}

SigningOptions optionsFor(const std::string& key, const std::string& timestampUrl = "") {
  const TestPki& pki = TestPki::shared();
  SigningOptions options;
  options.key = key.rfind("pkcs11:", 0) == 0 ? key : pki.path(key);
  options.pinPath = pki.pinFile();
  options.chainPath = pki.path("chain.pem");
  options.timestampUrl = timestampUrl;
  return options;
}

struct Parsed {
  CMS_ContentInfo* cms = nullptr;
  explicit Parsed(const std::string& der) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    cms = d2i_CMS_ContentInfo(nullptr, &bytes, static_cast<long>(der.size()));
  }
  ~Parsed() { CMS_ContentInfo_free(cms); }
  CMS_SignerInfo* signer() const { return sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0); }
};

class CadesSignatures : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { ::setenv("SOFTHSM2_CONF", TestPki::shared().softhsmConf().c_str(), 1); }
};

TEST_P(CadesSignatures, VerifyOverTheirContentAndCarryThePadesAttributes) {
  // One signer, document after document: each signature is over its own content only.
  const SigningOptions options = optionsFor(GetParam());
  Signer signer(options, readPin(options));
  const std::string other = "another document";
  const std::string first = signer.sign(digestOf(other));
  const std::string der = signer.sign(digestOf(kContent));
  const test::RunResult good = test::verifyWithOpenSsl(der, kContent);
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(test::verifyWithOpenSsl(first, other).exitCode, 0);
  EXPECT_NE(test::verifyWithOpenSsl(der, other).exitCode, 0);
  const test::RunResult changed = test::verifyWithOpenSsl(der, kContent + " ");
  EXPECT_NE(changed.exitCode, 0);

  const Parsed parsed(der);
  ASSERT_NE(parsed.cms, nullptr);
  EXPECT_EQ(OBJ_obj2nid(CMS_get0_type(parsed.cms)), NID_pkcs7_signed);
  EXPECT_EQ(CMS_is_detached(parsed.cms), 1);
  CMS_SignerInfo* signerInfo = parsed.signer();
  ASSERT_NE(signerInfo, nullptr);
  EXPECT_EQ(CMS_signed_get_attr_count(signerInfo), 3);
  for (const int nid : {NID_pkcs9_contentType, NID_pkcs9_messageDigest, NID_id_smime_aa_signingCertificateV2})
    EXPECT_GE(CMS_signed_get_attr_by_NID(signerInfo, nid, -1), 0) << OBJ_nid2sn(nid);
  EXPECT_LT(CMS_signed_get_attr_by_NID(signerInfo, NID_pkcs9_signingTime, -1), 0);
  EXPECT_EQ(CMS_unsigned_get_attr_count(signerInfo), -1) << "no unsigned attributes without a time-stamp";
  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(signerInfo, nullptr, nullptr, &digest, nullptr);
  EXPECT_EQ(OBJ_obj2nid(digest->algorithm), NID_sha256);
  STACK_OF(X509)* certificates = CMS_get1_certs(parsed.cms);
  EXPECT_EQ(sk_X509_num(certificates), 2) << "the signerInfo's and the intermediate";
  sk_X509_pop_free(certificates, X509_free);
}

INSTANTIATE_TEST_SUITE_P(Keys, CadesSignatures,
                         ::testing::Values("rsa.p12", "ec.p12", "ec384.p12", "pkcs11:token=BillPrintTest;object=rsa",
                                           "pkcs11:token=BillPrintTest;object=ec"));

// The token over the signature value, as `openssl ts -verify` checks it.
TEST(TimeStampedSignatures, CarryATokenOverTheSignatureValue) {
  const TestTsa tsa;
  const SigningOptions options = optionsFor("rsa.p12", tsa.url());
  Signer signing(options, readPin(options));
  signing.sign(digestOf("an earlier document"));
  const std::string der = signing.sign(digestOf(kContent));
  EXPECT_EQ(test::verifyWithOpenSsl(der, kContent).exitCode, 0);
  const test::TimeStamp stamp = test::timeStampOf(der);
  ASSERT_EQ(stamp.unsignedAttributes, 1) << "this signature's token alone";
  ASSERT_FALSE(stamp.token.empty());
  const test::RunResult checked = test::verifyTimeStamp(stamp.token, stamp.value);
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("Verification: OK"), std::string::npos) << checked.out;
  EXPECT_NE(test::verifyTimeStamp(stamp.token, "another signature value").exitCode, 0);
}

class FailingAuthorities : public ::testing::TestWithParam<TsaMode> {};

// Never a signature without the time-stamp that was asked for.
TEST_P(FailingAuthorities, FailTheSignature) {
  TestTsa tsa(GetParam());
  const std::string url = tsa.url();
  const SigningOptions options = optionsFor("rsa.p12", url);
  // The key's check asks for a token too: the failure comes there.
  try {
    Signer signer(options, readPin(options));
    signer.sign(digestOf(kContent));
    ADD_FAILURE() << "signed";
  } catch (const data::Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("Cannot time-stamp the signature at " + url), std::string::npos)
        << failure.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FailingAuthorities,
                         ::testing::Values(TsaMode::Garbage, TsaMode::Error, TsaMode::WrongNonce,
                                           TsaMode::WrongImprint),
                         [](const ::testing::TestParamInfo<TsaMode>& info) {
                           std::string name = test::tsaModeName(info.param);
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// An authority that gave the check its token and then fails.
TEST(FailingAuthorities, AfterTheCheckFailTheSignature) {
  const TestTsa tsa(TsaMode::Garbage, TestPki::shared(), 1);
  const SigningOptions options = optionsFor("rsa.p12", tsa.url());
  Signer signer(options, readPin(options));
  EXPECT_THROW(signer.sign(digestOf(kContent)), data::Failure);
}

TEST(FailingAuthorities, ThatIsDownFailsTheSignature) {
  TestTsa tsa;
  const std::string url = tsa.url();
  tsa.stop();
  const SigningOptions options = optionsFor("rsa.p12", url);
  EXPECT_THROW(Signer(options, readPin(options)).sign(digestOf(kContent)), data::Failure);
}

}  // namespace
}  // namespace bp::signing
