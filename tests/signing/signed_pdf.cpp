#include "signed_pdf.h"

#include <openssl/cms.h>

#include <algorithm>
#include <regex>

#include "common/app_runner.h"
#include "common/test_pki.h"

namespace bp::test {

namespace {

// The length of a DER value from its first bytes (tag, length); 0 when unreadable.
std::size_t derLength(const std::string& der) {
  if (der.size() < 2) return 0;
  const auto first = static_cast<unsigned char>(der[1]);
  if (first < 0x80) return 2 + first;
  const std::size_t octets = first & 0x7F;
  if (octets == 0 || octets > 4 || der.size() < 2 + octets) return 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < octets; ++i) length = length << 8 | static_cast<unsigned char>(der[2 + i]);
  return 2 + octets + length;
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

SignedPdf readSignedPdf(const std::string& path) {
  SignedPdf pdf;
  const std::string bytes = readFile(path);
  std::smatch match;
  static const std::regex byteRange(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])");
  if (!std::regex_search(bytes, match, byteRange)) return pdf;
  const std::size_t a = std::stoul(match[1]), b = std::stoul(match[2]), c = std::stoul(match[3]),
                    d = std::stoul(match[4]);
  if (a != 0 || b >= c || c + d != bytes.size() || bytes[b] != '<' || bytes[c - 1] != '>') return pdf;
  pdf.signedBytes = bytes.substr(a, b) + bytes.substr(c, d);
  const std::string der = fromHex(bytes.substr(b + 1, c - b - 2));
  pdf.signature = der.substr(0, derLength(der));
  pdf.contentsAt = b;
  pdf.found = !pdf.signature.empty();
  return pdf;
}

EnvChanges signingEnvironment(const TempDir& dir) {
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : TestPki::shared().env()) env[name] = value;
  env["BILLPRINT_SIGN_PIN"] = std::nullopt;
  return env;
}

TimeStamp timeStampOf(const std::string& signature) {
  TimeStamp stamp;
  const auto* bytes = reinterpret_cast<const unsigned char*>(signature.data());
  CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &bytes, static_cast<long>(signature.size()));
  if (!cms) return stamp;
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
  const auto text = [](const ASN1_STRING* s) {
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                       static_cast<std::size_t>(ASN1_STRING_length(s)));
  };
  if (signer) {
    stamp.unsignedAttributes = std::max(0, CMS_unsigned_get_attr_count(signer));
    stamp.value = text(CMS_SignerInfo_get0_signature(signer));
    const int at = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1);
    const ASN1_TYPE* token = at >= 0 ? X509_ATTRIBUTE_get0_type(CMS_unsigned_get_attr(signer, at), 0) : nullptr;
    if (token && token->type == V_ASN1_SEQUENCE) stamp.token = text(token->value.sequence);
  }
  CMS_ContentInfo_free(cms);
  return stamp;
}

RunResult verifyTimeStamp(const std::string& token, const std::string& value) {
  TempDir dir;
  writeFile(dir / "token.der", token);
  writeFile(dir / "value", value);
  return runProgram({"openssl", "ts", "-verify", "-token_in", "-in", dir / "token.der", "-data", dir / "value",
                     "-CAfile", TestPki::shared().path("tsa-chain.pem")});
}

RunResult pdfsig(const std::string& path, const std::string& password) {
  std::vector<std::string> args{"pdfsig", "-nssdir", TestPki::shared().nssDir()};
  if (!password.empty()) args.insert(args.end(), {"-upw", password});
  args.push_back(path);
  return runProgram(args);
}

RunResult verifyWithOpenSsl(const std::string& signature, const std::string& content) {
  TempDir dir;
  writeFile(dir / "signature.der", signature);
  writeFile(dir / "signed", content);
  return runProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", dir / "signature.der", "-content",
                     dir / "signed", "-CAfile", TestPki::shared().path("root.pem"), "-purpose", "any", "-out",
                     "/dev/null"});
}

RunResult verifyWithOpenSsl(const SignedPdf& pdf) { return verifyWithOpenSsl(pdf.signature, pdf.signedBytes); }

}  // namespace bp::test
