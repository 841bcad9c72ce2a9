// What stops an archival or encrypted document: a data file without the
// investor's identity number, a password file that cannot be read or holds no
// password (message, exit 1, nothing written, data file kept), and the
// option sets that cannot work (usage error, exit 2).
#include <gtest/gtest.h>

#include "archive_files.h"

namespace bp::test {
namespace {

TEST(ArchiveAndDeliveryFailures, ADocumentThatCannotBeEncryptedIsNotWrittenAndItsDataFileStays) {
  struct Case {
    const char* name;
    std::vector<std::string> options;  // "DIR/" stands for the test's folder
    bool withoutIdentityNumber;
    const char* message;
  } cases[] = {
      {"no identity number",
       {"--encrypt"},
       true,
       "Cannot encrypt the document: its header record has no identity document number of six characters or more to "
       "make its password from"},
      {"unreadable user password file",
       {"--encrypt", "--user-password-file", "DIR/missing.txt"},
       false,
       "Cannot read the user password file DIR/missing.txt: No such file or directory"},
      {"empty owner password file",
       {"--encrypt", "--owner-password-file", "DIR/empty.txt"},
       false,
       "The owner password file DIR/empty.txt holds no password on its first line"},
      {"user password file in GB2312",
       {"--encrypt", "--user-password-file", "DIR/gb2312.txt"},
       false,
       "The user password file DIR/gb2312.txt does not hold UTF-8 text on its first line"},
      {"owner password with a control character",
       {"--encrypt", "--owner-password-file", "DIR/bell.txt"},
       false,
       "The owner password file DIR/bell.txt holds a password with characters that SASLprep forbids: prohibited code "
       "points in input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir, job;  // the program's environment in one, the job's files in the other
    writeSecretFile(job / "empty.txt", "\n");
    writeSecretFile(job / "gb2312.txt", "\xC3\xDC\xC2\xEB 2026\n");  // "密码 2026" in GB2312
    writeSecretFile(job / "bell.txt", "ring\athe bell\n");
    const std::string data = copySample(job, "confirmation"), pdf = job / "out.pdf";
    if (c.withoutIdentityNumber) emptyHeaderField(data, 14);
    const std::string before = readFile(data);
    const auto inDir = [&job](std::string text) {
      for (std::size_t at; (at = text.find("DIR/")) != std::string::npos;) text.replace(at, 3, job.path());
      return text;
    };
    std::vector<std::string> args{"--pdf", pdf};
    for (const std::string& option : c.options) args.push_back(inDir(option));
    args.insert(args.end(), {data, "FieldDelimiter=,", "TextQualifier=@"});
    const RunResult run = runApp(args, headlessEnvironment(dir));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "BillPrintZENLOR: " + inDir(c.message) + ".\n");
    EXPECT_FALSE(fileExists(pdf));
    EXPECT_EQ(filesIn(job.path()), std::vector<std::string>({"bell.txt", "confirmation.txt", "empty.txt", "gb2312.txt"}))
        << "nothing written";
    EXPECT_EQ(readFile(data), before) << "the data file stays as it was";
  }
}

TEST(ArchiveAndDeliveryFailures, OptionSetsThatCannotWorkAreUsageErrors) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--pdf", "out.pdf", "--pdfa", "--encrypt"},
       "options --pdfa and --encrypt cannot be used together: PDF/A forbids encryption"},
      {{"--pdf", "out.pdf", "--encrypt", "--dump-pages", "pages.json"},
       "option --dump-pages cannot be used with --encrypt: the dump would hold the document in the clear"},
      {{"--encrypt"}, "option --encrypt needs PDF output: --pdf PATH, or --batch with --out DIR"},
      {{"--pdfa"}, "option --pdfa needs PDF output: --pdf PATH, or --batch with --out DIR"},
      {{"--batch", "--pdfa"}, "option --pdfa needs PDF output: --pdf PATH, or --batch with --out DIR"},
      {{"--pdf", "out.pdf", "--user-password-file", "user.txt"}, "option --user-password-file needs --encrypt"},
      {{"--pdf", "out.pdf", "--owner-password-file", "owner.txt"}, "option --owner-password-file needs --encrypt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TempDir dir, job;
    const std::string data = copySample(job, "confirmation");
    std::vector<std::string> args = c.options;
    args.push_back(data);
    const RunResult run = runApp(args, headlessEnvironment(dir), job.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(job.path()), std::vector<std::string>{"confirmation.txt"});
  }
}

}  // namespace
}  // namespace bp::test
