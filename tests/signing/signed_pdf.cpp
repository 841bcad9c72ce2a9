#include "signed_pdf.h"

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
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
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

RunResult pdfsig(const std::string& path) {
  return runProgram({"pdfsig", "-nssdir", TestPki::shared().nssDir(), path});
}

RunResult verifyWithOpenSsl(const SignedPdf& pdf) {
  TempDir dir;
  writeFile(dir / "signature.der", pdf.signature);
  writeFile(dir / "signed", pdf.signedBytes);
  return runProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", dir / "signature.der",
                     "-content", dir / "signed", "-CAfile", TestPki::shared().path("root.pem"), "-purpose", "any",
                     "-out", "/dev/null"});
}

}  // namespace bp::test
