// The AES-256 security handler as other readers see it: qpdf opens a file it
// encrypted with the user password, and with the owner password where one was
// given, checks its permissions entry, and opens it with no other password.
#include <gtest/gtest.h>

#include "common/child_process.h"
#include "common/temp_dir.h"
#include "encryption/standard_security.h"
#include "pdf/pdf_passes.h"

namespace bp::encryption {
namespace {

using test::runProgram;

// A one-page PDF encrypted with `encryption`.
std::string encryptedFile(const test::TempDir& dir, const pdf::Encryption& encryption) {
  engine::PageStore pages;
  pages.title = "开放式基金 对账单";
  pages.pages.emplace_back();
  const std::string path = dir / "encrypted.pdf";
  pdf::writePdf(pages, path, {.encryption = &encryption});
  return path;
}

test::RunResult qpdf(const std::string& password, const std::string& path, const char* what) {
  return runProgram({"qpdf", "--password=" + password, what, path});
}

TEST(StandardSecurity, TheFileOpensWithItsPasswordsAndNoOther) {
  struct Case {
    const char* name;
    std::string user, owner;
  } cases[] = {{"an investor's password, no owner password", "233320", ""},
               {"both passwords given", "shared password", "0wner's password"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    const std::string path = encryptedFile(dir, standardSecurity(c.user, c.owner));

    const test::RunResult user = qpdf(c.user, path, "--show-encryption");
    EXPECT_EQ(user.exitCode, 0) << user.err;
    for (const char* line :
         {"R = 6", "Supplied password is user password", "stream encryption method: AESv3",
          "string encryption method: AESv3", "print high resolution: allowed", "extract for any purpose: allowed",
          "modify forms: not allowed", "modify other: not allowed"})
      EXPECT_NE(user.out.find(line), std::string::npos) << line << "\n" << user.out;
    const test::RunResult check = qpdf(c.user, path, "--check");  // also compares /Perms with /P
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    if (!c.owner.empty()) {
      const test::RunResult owner = qpdf(c.owner, path, "--show-encryption");
      EXPECT_NE(owner.out.find("Supplied password is owner password"), std::string::npos) << owner.out << owner.err;
    }
    for (const std::string& wrong : {std::string(), std::string("233321"), c.user + "x"})
      EXPECT_NE(qpdf(wrong, path, "--check").exitCode, 0) << "opened with \"" << wrong << "\"";
  }
}

TEST(StandardSecurity, EveryDocumentHasItsOwnKeyAndEveryStringItsOwnStart) {
  const pdf::Encryption first = standardSecurity("233320", ""), second = standardSecurity("233320", "");
  EXPECT_NE(first.dictionary, second.dictionary);
  // A random 16-byte start, then the padded AES blocks.
  const auto sealed = [&first](std::string_view bytes) {
    std::string into = "what the buffer held before";
    first.encrypt(bytes, into);
    return into;
  };
  const std::string a = sealed("BillPrintZENLOR"), b = sealed("BillPrintZENLOR");
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(sealed("").size(), 32u);
  EXPECT_EQ(sealed(std::string(16, 'x')).size(), 48u);
}

}  // namespace
}  // namespace bp::encryption
