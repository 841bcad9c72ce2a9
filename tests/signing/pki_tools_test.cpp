// The signing tests' fixture itself: what make-test-pki makes (key stores,
// chains, the token, the time-stamping authority's certificate) and how the
// loopback time-stamping authority answers in each of its modes.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_dir.h"
#include "common/test_pki.h"

namespace bp::test {
namespace {

const char* const kProxyModule = "/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so";

const TestPki& pki() { return TestPki::shared(); }

std::string shown(const RunResult& r) { return "exit " + std::to_string(r.exitCode) + "\n" + r.out + r.err; }

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;

X509Ptr loadCert(const std::string& path) {
  BIO* bio = BIO_new_file(path.c_str(), "r");
  X509Ptr cert(bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr, X509_free);
  BIO_free(bio);
  return cert;
}

std::string commonName(X509* cert) {
  char name[256] = "";
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, name, sizeof name);
  return name;
}

// The signature over `data` verifies with the certificate's public key (SHA-256).
bool verifiesWith(const std::string& certPath, const std::string& data, const std::string& signature) {
  const X509Ptr cert = loadCert(certPath);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = cert && ctx &&
                  EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(cert.get())) == 1 &&
                  EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                   reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

TEST(TestPki, KeyStoresOpenWithThePinOnlyAndHoldKeyCertificateAndChain) {
  struct Case {
    std::string name;
    int keyType;
    int bits;
    std::string commonName;
  } const cases[] = {
      {"rsa", EVP_PKEY_RSA, 2048, "BillPrint Test Signer RSA"},
      {"ec", EVP_PKEY_EC, 256, "BillPrint Test Signer EC"},
      {"ec384", EVP_PKEY_EC, 384, "BillPrint Test Signer EC384"},
      {"expired", EVP_PKEY_RSA, 2048, "BillPrint Test Signer Expired"},
      {"nokeyusage", EVP_PKEY_RSA, 2048, "BillPrint Test Signer No Key Usage"},
      {"rsa1024", EVP_PKEY_RSA, 1024, "BillPrint Test Signer RSA-1024"},
  };
  const X509Ptr intermediate = loadCert(pki().path("intermediate.pem"));
  ASSERT_TRUE(intermediate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p12 = pki().path(c.name + ".p12");
    const RunResult right =
        runProgram({"openssl", "pkcs12", "-in", p12, "-noout", "-passin", "file:" + pki().pinFile()});
    EXPECT_EQ(right.exitCode, 0) << shown(right);
    const RunResult wrong =
        runProgram({"openssl", "pkcs12", "-in", p12, "-noout", "-passin", "file:" + pki().wrongPinFile()});
    EXPECT_NE(wrong.exitCode, 0) << shown(wrong);

    BIO* bio = BIO_new_file(p12.c_str(), "rb");
    const std::unique_ptr<PKCS12, decltype(&PKCS12_free)> store(bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr,
                                                                PKCS12_free);
    BIO_free(bio);
    EVP_PKEY* keyOut = nullptr;
    X509* certOut = nullptr;
    STACK_OF(X509)* chainOut = nullptr;
    ASSERT_TRUE(store && PKCS12_parse(store.get(), pki().pin().c_str(), &keyOut, &certOut, &chainOut) == 1);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(keyOut, EVP_PKEY_free);
    const X509Ptr cert(certOut, X509_free);
    const std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> chain(
        chainOut, [](STACK_OF(X509) * certs) { sk_X509_pop_free(certs, X509_free); });
    ASSERT_TRUE(key && cert);
    EXPECT_EQ(EVP_PKEY_get_base_id(key.get()), c.keyType);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), c.bits);
    EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
    EXPECT_EQ(commonName(cert.get()), c.commonName);
    ASSERT_TRUE(chain);  // the intermediate alone
    ASSERT_EQ(sk_X509_num(chain.get()), 1);
    EXPECT_EQ(X509_cmp(sk_X509_value(chain.get(), 0), intermediate.get()), 0);
  }
}

TEST(TestPki, CertificatesChainToTheRootWithTheirKeyUsage) {
  struct Case {
    std::string name;
    std::string purpose;  // openssl verify -purpose, "" = any
    std::string verdict;  // what openssl verify says
    uint32_t keyUsage;
  } const cases[] = {
      {"rsa", "", "rsa.pem: OK", KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION},
      {"ec", "", "ec.pem: OK", KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION},
      {"ec384", "", "ec384.pem: OK", KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION},
      {"rsa1024", "", "rsa1024.pem: OK", KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION},
      {"nokeyusage", "", "nokeyusage.pem: OK", KU_KEY_ENCIPHERMENT},
      {"expired", "", "certificate has expired", KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION},
      {"tsa", "timestampsign", "tsa.pem: OK", KU_DIGITAL_SIGNATURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> verify = {
        "openssl", "verify", "-CAfile", pki().path("root.pem"), "-untrusted", pki().path("chain.pem")};
    if (!c.purpose.empty()) verify.insert(verify.end(), {"-purpose", c.purpose});
    verify.push_back(pki().path(c.name + ".pem"));
    const RunResult verified = runProgram(verify);
    EXPECT_EQ(verified.exitCode == 0, c.verdict.ends_with(": OK")) << shown(verified);
    EXPECT_NE((verified.out + verified.err).find(c.verdict), std::string::npos) << shown(verified);

    const X509Ptr cert = loadCert(pki().path(c.name + ".pem"));
    ASSERT_TRUE(cert);
    EXPECT_EQ(X509_get_key_usage(cert.get()), c.keyUsage);
    const int usage = X509_get_ext_by_NID(cert.get(), NID_key_usage, -1);
    ASSERT_GE(usage, 0);
    EXPECT_EQ(X509_EXTENSION_get_critical(X509_get_ext(cert.get(), usage)), 1);
  }
}

// The objects as `pkcs11-tool -O` lists them: "Private Key Object ... label: rsa ... ID: 01 ... Access: sensitive".
struct TokenObject {
  std::string kind;  // "Private Key", "Certificate"
  std::string label;
  std::string id;
  std::string access;
};

std::vector<TokenObject> tokenObjects(const std::string& listing) {
  std::vector<TokenObject> objects;
  const std::regex object("^(Private Key|Public Key|Certificate|Data) Object"), field("^  (label|ID|Access): +(.*)$");
  std::istringstream lines(listing);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, match, object)) {
      objects.push_back({match[1], "", "", ""});
    } else if (!objects.empty() && std::regex_match(line, match, field)) {
      std::string& value = match[1] == "label" ? objects.back().label
                           : match[1] == "ID"  ? objects.back().id
                                               : objects.back().access;
      value = match[2];
    }
  }
  return objects;
}

TEST(TestPki, TokenShowsItsObjectsThroughTheP11KitProxy) {
  const RunResult slots = runProgram({"pkcs11-tool", "--module", kProxyModule, "-L"}, pki().env());
  ASSERT_EQ(slots.exitCode, 0) << shown(slots);
  EXPECT_NE(slots.out.find("token label        : BillPrintTest"), std::string::npos) << slots.out;

  const RunResult listed = runProgram({"pkcs11-tool", "--module", kProxyModule, "--token-label", "BillPrintTest",
                                       "--login", "--pin", pki().pin(), "-O"},
                                      pki().env());
  ASSERT_EQ(listed.exitCode, 0) << shown(listed);
  std::set<std::string> found;
  for (const TokenObject& o : tokenObjects(listed.out)) {
    found.insert(o.kind + " " + o.label + " " + o.id);
    if (o.kind == "Private Key") {
      EXPECT_NE(o.access.find("sensitive"), std::string::npos) << o.label;
      EXPECT_EQ(o.access.find("extractable"), std::string::npos) << o.label;
    }
  }
  EXPECT_EQ(found, (std::set<std::string>{"Private Key rsa 01", "Private Key ec 02", "Private Key mismatch 03",
                                          "Certificate rsa 01", "Certificate ec 02", "Certificate mismatch 03"}));
}

// The token's keys sign, and only the "mismatch" key's signatures do not
// verify with the certificate stored beside it.
TEST(TestPki, TokenKeysSignForTheirCertificatesExceptTheMismatch) {
  struct Case {
    std::string id;
    std::string mechanism;
    bool hashFirst;  // the mechanism signs a SHA-256 hash the caller made
    std::string cert;
    bool verifies;
  } const cases[] = {
      {"01", "SHA256-RSA-PKCS", false, "rsa.pem", true},
      {"02", "ECDSA", true, "ec.pem", true},
      {"03", "SHA256-RSA-PKCS", false, "rsa.pem", false},
  };
  TempDir dir;
  const std::string data = "document bytes to sign\n";
  writeFile(dir / "data", data);
  ASSERT_EQ(runProgram({"openssl", "dgst", "-sha256", "-binary", "-out", dir / "hash", dir / "data"}).exitCode, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const RunResult signed_ =
        runProgram({"pkcs11-tool", "--module", kProxyModule, "--token-label", "BillPrintTest", "--login", "--pin",
                    pki().pin(), "--sign", "--id", c.id, "--mechanism", c.mechanism, "--signature-format", "openssl",
                    "--input-file", dir / (c.hashFirst ? "hash" : "data"), "--output-file", dir / "signature"},
                   pki().env());
    ASSERT_EQ(signed_.exitCode, 0) << shown(signed_);
    EXPECT_EQ(verifiesWith(pki().path(c.cert), data, readFile(dir / "signature")), c.verifies);
  }
}

// A query for a file (with a nonce, asking for the TSA's certificate), and the
// checks of a reply to it.
class TsaExchange {
 public:
  explicit TsaExchange(const std::string& data = "bytes to time-stamp\n") {
    writeFile(dir_ / "data", data);
    const RunResult query =
        runProgram({"openssl", "ts", "-query", "-data", dir_ / "data", "-sha256", "-cert", "-out", dir_ / "query.tsq"});
    if (query.exitCode != 0) ADD_FAILURE() << shown(query);
  }

  // POSTs the query `count` times in one curl run (one after the other, or
  // side by side); standard output has curl's -w text for each transfer.
  RunResult post(const std::string& url, int count = 1, bool parallel = false, int limitSeconds = 20) const {
    std::vector<std::string> argv = {
        "curl", "-sS", "--max-time", std::to_string(limitSeconds), "-w", "%{http_code} %{num_connects}\\n"};
    argv.insert(argv.end(),
                {"-H", "Content-Type: application/timestamp-query", "--data-binary", "@" + dir_ / "query.tsq"});
    if (parallel) argv.insert(argv.end(), {"--parallel", "--parallel-immediate"});
    for (int i = 0; i < count; ++i) argv.insert(argv.end(), {"-o", reply(i), url});
    return runProgram(argv, {}, limitSeconds + 10);
  }

  std::string reply(int i) const { return dir_ / ("reply" + std::to_string(i) + ".tsr"); }

  // `openssl ts -reply -text` of the reply; exit code not 0 when it is none.
  RunResult text(int i = 0) const { return runProgram({"openssl", "ts", "-reply", "-in", reply(i), "-text"}); }

  // The token verifies against the root, for the query (imprint and nonce)
  // or for the data (imprint alone).
  enum class For { Query, Data };
  bool verifies(For what, int i = 0) const {
    const bool query = what == For::Query;
    const RunResult r = runProgram({"openssl", "ts", "-verify", "-in", reply(i), query ? "-queryfile" : "-data",
                                    dir_ / (query ? "query.tsq" : "data"), "-CAfile", pki().path("root.pem")});
    return r.exitCode == 0 && r.out.find("Verification: OK") != std::string::npos;
  }

 private:
  TempDir dir_;
};

TEST(TestTsa, AnswersInEachMode) {
  struct Case {
    TsaMode mode;
    int curlExit;        // 28: curl gave up waiting
    std::string status;  // HTTP status, "000" = none
    bool isReply;        // openssl ts reads it as a time-stamp reply
    bool matchesQuery;   // its token verifies for the query (imprint and nonce)
    bool matchesData;    // ... for the data (imprint alone)
  } const cases[] = {
      {TsaMode::Good, 0, "200", true, true, true},
      {TsaMode::Garbage, 0, "200", false, false, false},
      {TsaMode::Error, 0, "500", false, false, false},
      {TsaMode::WrongNonce, 0, "200", true, false, true},
      {TsaMode::WrongImprint, 0, "200", true, false, false},
      {TsaMode::Silent, 28, "000", false, false, false},
      {TsaMode::Named, 0, "200", true, true, true},
      {TsaMode::LongChain, 0, "200", true, true, true},
      // Its signer's certificate is not meant for time-stamps: openssl ts refuses the token.
      {TsaMode::UnfitSigner, 0, "200", true, false, false},
      {TsaMode::Oversized, 0, "200", false, false, false},
  };
  const TsaExchange exchange;
  for (const Case& c : cases) {
    SCOPED_TRACE(tsaModeName(c.mode));
    TestTsa tsa(c.mode);
    const RunResult posted = exchange.post(tsa.url(), 1, false, c.mode == TsaMode::Silent ? 1 : 20);
    EXPECT_EQ(posted.exitCode, c.curlExit) << shown(posted);
    EXPECT_EQ(posted.out.substr(0, 3), c.status) << shown(posted);
    if (c.mode == TsaMode::Silent) continue;
    const RunResult text = exchange.text();
    EXPECT_EQ(text.exitCode == 0, c.isReply) << shown(text);
    if (!c.isReply) continue;
    EXPECT_NE(text.out.find("Status: Granted."), std::string::npos) << text.out;
    EXPECT_EQ(exchange.verifies(TsaExchange::For::Query), c.matchesQuery);
    EXPECT_EQ(exchange.verifies(TsaExchange::For::Data), c.matchesData);
  }
}

// The serial numbers of the replies, all verified against the query.
std::set<std::string> verifiedSerials(const TsaExchange& exchange, int count) {
  std::set<std::string> serials;
  const std::regex serial("Serial number: (\\S+)");
  for (int i = 0; i < count; ++i) {
    std::smatch match;
    const std::string text = exchange.text(i).out;
    EXPECT_TRUE(exchange.verifies(TsaExchange::For::Query, i)) << i;
    if (std::regex_search(text, match, serial)) serials.insert(match[1]);
  }
  return serials;
}

TEST(TestTsa, KeepsTheConnectionForFurtherRequests) {
  const TsaExchange exchange;
  const TestTsa tsa;
  const RunResult posted = exchange.post(tsa.url(), 3);
  ASSERT_EQ(posted.exitCode, 0) << shown(posted);
  EXPECT_EQ(posted.out, "200 1\n200 0\n200 0\n");  // one connection made, then reused
  EXPECT_EQ(verifiedSerials(exchange, 3).size(), 3u);
}

TEST(TestTsa, ServesClientsSideBySide) {
  const TsaExchange exchange;
  const TestTsa tsa;
  const int clients = 8;
  const RunResult posted = exchange.post(tsa.url(), clients, true);
  ASSERT_EQ(posted.exitCode, 0) << shown(posted);
  EXPECT_EQ(std::count(posted.out.begin(), posted.out.end(), '\n'), clients) << posted.out;
  EXPECT_EQ(posted.out.find("000"), std::string::npos) << posted.out;
  EXPECT_EQ(verifiedSerials(exchange, clients).size(), static_cast<size_t>(clients));
}

// With goodImprints, a request for the imprint of one of the first is
// answered again whatever the mode; one for another imprint is not.
TEST(TestTsa, AnswersTheImprintsOfItsFirstRequestsAgainInAnyMode) {
  const TsaExchange first, other("other bytes to time-stamp\n");
  const TestTsa tsa(TsaMode::Silent, pki(), 0, 1);
  EXPECT_EQ(first.post(tsa.url()).out, "200 1\n");
  const RunResult otherPosted = other.post(tsa.url(), 1, false, 1);
  EXPECT_EQ(otherPosted.exitCode, 28) << shown(otherPosted);  // curl gave up waiting
  const RunResult again = first.post(tsa.url(), 2);
  ASSERT_EQ(again.exitCode, 0) << shown(again);
  EXPECT_EQ(again.out, "200 1\n200 0\n");
  EXPECT_EQ(verifiedSerials(first, 2).size(), 2u);
}

TEST(TestTsa, StoppedTsaRefusesConnections) {
  const TsaExchange exchange;
  TestTsa tsa;
  tsa.stop();
  const RunResult posted = exchange.post(tsa.url());
  EXPECT_EQ(posted.exitCode, 7) << shown(posted);  // curl: could not connect
}

}  // namespace
}  // namespace bp::test
