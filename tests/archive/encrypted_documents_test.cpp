// Encrypted PDFs (--encrypt): every sample is AES-256 (revision 6) with the
// permissions an investor needs, opens in qpdf, poppler and MuPDF with the
// investor's password only and then reads as the plain PDF, and shows no byte
// of the investor's name; password files give the passwords instead; signed,
// the signature verifies once the file is opened.
#include <gtest/gtest.h>

#include "archive_files.h"
#include "common/test_pki.h"
#include "common/test_tools.h"
#include "signed_pdf.h"
#include "text/codec.h"

namespace bp::test {
namespace {

// The text in the two forms a PDF could hold it in the clear: GB2312 and UTF-16BE.
std::vector<std::string> clearForms(const std::string& utf8) {
  const std::u16string utf16 = QString::fromStdString(utf8).toStdU16String();
  std::string be;
  for (const char16_t c : utf16) {
    be += static_cast<char>(c >> 8);
    be += static_cast<char>(c & 0xFF);
  }
  return {text::toGb(utf8), be};
}

// Whether each reader opens the file with `password`.
struct Opened {
  bool qpdf, poppler, mupdf;
};

Opened openWith(const TempDir& dir, const std::string& pdf, const std::string& password) {
  const RunResult qpdf = runProgram({"qpdf", "--password=" + password, "--check", pdf});
  const RunResult poppler = runProgram({"pdftotext", "-upw", password, pdf, dir / "out.txt"});
  const RunResult mupdf = runProgram({"mutool", "draw", "-p", password, "-o", dir / "page-%d.png", pdf});
  EXPECT_EQ(mupdf.err.find("invalid string length"), std::string::npos) << mupdf.err;
  return {qpdf.exitCode == 0, poppler.exitCode == 0, mupdf.exitCode == 0};
}

TEST(EncryptedDocuments, EverySampleOpensWithItsInvestorsPasswordOnlyAndReadsAsThePlainPdf) {
  for (const std::string& sample : kSamples) {
    SCOPED_TRACE(sample);
    const TempDir dir;
    const std::string data = copySample(dir, sample);
    const std::string plain = dir / "plain.pdf", encrypted = dir / "encrypted.pdf";
    ASSERT_EQ(runToPdf(dir, data, plain, {}).exitCode, 0);
    const RunResult run = runToPdf(dir, data, encrypted, {"--encrypt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string password = investorPassword(data);
    EXPECT_EQ(run.err.find(password), std::string::npos);

    const RunResult shown = runProgram({"qpdf", "--password=" + password, "--show-encryption", encrypted});
    for (const char* line :
         {"R = 6", "stream encryption method: AESv3", "string encryption method: AESv3",
          "print high resolution: allowed", "extract for any purpose: allowed", "extract for accessibility: allowed",
          "modify document assembly: not allowed", "modify forms: not allowed", "modify annotations: not allowed",
          "modify other: not allowed"})
      EXPECT_NE(shown.out.find(line), std::string::npos) << line << " not in\n" << shown.out << shown.err;

    const Opened right = openWith(dir, encrypted, password);
    EXPECT_TRUE(right.qpdf && right.poppler && right.mupdf);
    EXPECT_EQ(pdfText(encrypted, password), pdfText(plain));
    std::string wrong = password;
    wrong[5] = wrong[5] == '0' ? '1' : '0';
    for (const std::string& other : {std::string(), wrong}) {
      const Opened opened = openWith(dir, encrypted, other);
      EXPECT_FALSE(opened.qpdf || opened.poppler || opened.mupdf) << "opened with \"" << other << "\"";
    }

    const std::string bytes = readFile(encrypted);
    for (const int field : {7, 14})
      for (const std::string& clear : clearForms(headerField(data, field)))
        EXPECT_EQ(bytes.find(clear), std::string::npos) << "header field " << field << " in the clear";
  }
}

TEST(EncryptedDocuments, PasswordFilesGiveTheUserAndTheOwnerPassword) {
  const TempDir dir;
  const std::string data = copySample(dir, "certificate"), pdf = dir / "encrypted.pdf";
  writeSecretFile(dir / "user.txt", "Run password 2026\n");
  writeSecretFile(dir / "owner.txt", "registrar owner\r\nsecond line\n");
  const RunResult run =
      runToPdf(dir, data, pdf,
               {"--encrypt", "--user-password-file", dir / "user.txt", "--owner-password-file", dir / "owner.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const RunResult user = runProgram({"qpdf", "--password=Run password 2026", "--show-encryption", pdf});
  EXPECT_NE(user.out.find("Supplied password is user password"), std::string::npos) << user.out << user.err;
  const RunResult owner = runProgram({"qpdf", "--password=registrar owner", "--show-encryption", pdf});
  EXPECT_NE(owner.out.find("Supplied password is owner password"), std::string::npos) << owner.out << owner.err;
  const Opened investors = openWith(dir, pdf, investorPassword(data));
  EXPECT_FALSE(investors.qpdf || investors.poppler || investors.mupdf);
}

// A password file is UTF-8 text, perhaps with a byte order mark; its
// password is prepared with SASLprep as revision 6 asks: here the "e" and
// combining acute accent become "é", the no-break space a space, and the
// soft hyphen goes. The password typed is the prepared one.
TEST(EncryptedDocuments, PasswordFilesAreUtf8PreparedWithSaslprep) {
  const TempDir dir;
  const std::string data = copySample(dir, "certificate"), pdf = dir / "encrypted.pdf";
  const std::string raw = "Cafe\xCC\x81\xC2\xA0pass\xC2\xADword";
  writeSecretFile(dir / "user.txt", "\xEF\xBB\xBF" + raw + "\n");
  const RunResult run = runToPdf(dir, data, pdf, {"--encrypt", "--user-password-file", dir / "user.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const RunResult prepared = runProgram({"qpdf", "--password=Caf\xC3\xA9 password", "--check", pdf});
  EXPECT_EQ(prepared.exitCode, 0) << prepared.out << prepared.err;
  for (const std::string& other : {raw, "\xEF\xBB\xBF" + raw})
    EXPECT_NE(runProgram({"qpdf", "--password=" + other, "--check", pdf}).exitCode, 0) << other;
}

TEST(EncryptedDocuments, ASignedEncryptedFileVerifiesOnceOpened) {
  const TestPki& pki = TestPki::shared();
  const TempDir dir;
  const std::string data = copySample(dir, "statement"), pdf = dir / "signed.pdf";
  const RunResult run = runToPdf(dir, data, pdf,
                                 {"--encrypt", "--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(),
                                  "--sign-chain", pki.path("chain.pem")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const RunResult said = pdfsig(pdf, investorPassword(data));
  EXPECT_NE(said.out.find("Signature Validation: Signature is Valid."), std::string::npos) << said.out << said.err;
  EXPECT_NE(said.out.find("Total document signed"), std::string::npos) << said.out;
  EXPECT_EQ(pdfsig(pdf).out.find("Signature is Valid"), std::string::npos) << "verified without the password";
  const SignedPdf parts = readSignedPdf(pdf);
  ASSERT_TRUE(parts.found);
  EXPECT_EQ(verifyWithOpenSsl(parts).exitCode, 0);
}

}  // namespace
}  // namespace bp::test
