// The command line: options anywhere, the three positional arguments, and the
// byte rules that take the delimiter and the quote from arguments 2 and 3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/command_line.h"
#include "common/app_runner.h"
#include "common/temp_dir.h"

namespace bp::app {
namespace {

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  std::string argument1, argument2, argument3;
  std::string pdf, printer, dump;
  bool keep;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, TakesPositionalArgumentsAndOptions) {
  const ParseCase& c = GetParam();
  const ParsedCommandLine parsed = parseCommandLine(c.args);
  ASSERT_EQ(parsed.usageError, "");
  const Invocation& inv = parsed.invocation;
  EXPECT_EQ(inv.argument1, c.argument1);
  EXPECT_EQ(inv.argument2, c.argument2);
  EXPECT_EQ(inv.argument3, c.argument3);
  EXPECT_EQ(inv.pdfPath, c.pdf);
  EXPECT_EQ(inv.printerName, c.printer);
  EXPECT_EQ(inv.dumpPath, c.dump);
  EXPECT_EQ(inv.keep, c.keep);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    App, ParseTest,
    ::testing::Values(
        ParseCase{"plain_three", {"/d/a.txt", "FieldDelimiter=,", "TextQualifier=@"},
                  "/d/a.txt", "FieldDelimiter=,", "TextQualifier=@", "", "", "", false},
        ParseCase{"missing_are_empty", {"/d/a.txt"}, "/d/a.txt", "", "", "", "", "", false},
        ParseCase{"one_empty_argument", {""}, "", "", "", "", "", "", false},
        ParseCase{"blanks_kept_here", {"  /d/a.txt  "}, "  /d/a.txt  ", "", "", "", "", "", false},
        ParseCase{"options_between", {"--keep", "/d/a.txt", "--pdf", "o.pdf", "x", "--printer", "lab", "y"},
                  "/d/a.txt", "x", "y", "o.pdf", "lab", "", true},
        ParseCase{"equals_form", {"--dump-pages=p.json", "/d/a.txt", "--pdf=o.pdf"},
                  "/d/a.txt", "", "", "o.pdf", "", "p.json", false},
        ParseCase{"double_dash_ends_options", {"--keep", "--", "--pdf", "b", "c"}, "--pdf", "b", "c", "", "", "", true},
        ParseCase{"single_dash_is_positional", {"-", "-x", "-"}, "-", "-x", "-", "", "", "", false},
        ParseCase{"short_forms_only_alone", {"-hV", "-v", "-H"}, "-hV", "-v", "-H", "", "", "", false},
        ParseCase{"dash_h_after_double_dash", {"--keep", "--", "-h", "-V"}, "-h", "-V", "", "", "", "", true},
        ParseCase{"dash_h_as_path", {"./-h", "FieldDelimiter=,"}, "./-h", "FieldDelimiter=,", "", "", "", "", false},
        ParseCase{"fourth_ignored", {"a", "b", "c", "d"}, "a", "b", "c", "", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, RejectsBadUsage) { EXPECT_EQ(parseCommandLine(GetParam().args).usageError, GetParam().error); }

INSTANTIATE_TEST_SUITE_P(
    App, UsageTest,
    ::testing::Values(
        UsageCase{"unknown", {"a", "--colour"}, "unknown option --colour"},
        UsageCase{"flag_with_value", {"--keep=yes", "a"}, "unknown option --keep=yes"},
        UsageCase{"pdf_without_value", {"a", "--pdf"}, "option --pdf needs a value"},
        UsageCase{"printer_empty_value", {"--printer=", "a"}, "option --printer needs a value"},
        UsageCase{"dump_without_value", {"--dump-pages"}, "option --dump-pages needs a value"},
        UsageCase{"out_without_batch", {"a", "--out", "d"}, "option --out needs --batch"},
        UsageCase{"shard_without_batch", {"a", "--shard=0/2"}, "option --shard needs --batch"},
        UsageCase{"batch_with_pdf",
                  {"--batch", "a", "--pdf", "x.pdf"},
                  "option --pdf cannot be used with --batch; use --out DIR"},
        UsageCase{"batch_with_dump",
                  {"--batch", "a", "--dump-pages", "x.json"},
                  "option --dump-pages cannot be used with --batch"},
        UsageCase{"batch_without_files", {"--batch", "--out", "d"}, "--batch needs data files or --from LIST"},
        UsageCase{"jobs_zero", {"--batch", "a", "--jobs", "0"}, "option --jobs needs a number from 1 to 256"},
        UsageCase{"jobs_word", {"--batch", "a", "--jobs=two"}, "option --jobs needs a number from 1 to 256"},
        UsageCase{"shard_index_too_big",
                  {"--batch", "a", "--shard", "2/2"},
                  "option --shard needs K/N with 0 <= K < N, for example 0/4"},
        UsageCase{"shard_without_slash",
                  {"--batch", "a", "--shard", "1"},
                  "option --shard needs K/N with 0 <= K < N, for example 0/4"},
        UsageCase{"shard_negative",
                  {"--batch", "a", "--shard", "-1/2"},
                  "option --shard needs K/N with 0 <= K < N, for example 0/4"},
        UsageCase{"mail_single_job",
                  {"a", "--pdf", "a.pdf", "--encrypt", "--mail", "smtp://localhost"},
                  "option --mail needs --batch with --out DIR and --encrypt"},
        UsageCase{"mail_option_without_mail",
                  {"--batch", "a", "--mail-from", "r@zenlor.example"},
                  "option --mail-from needs --mail"},
        UsageCase{"mail_without_out", {"--batch", "a", "--mail", "smtp://localhost"}, "option --mail needs --out DIR"},
        UsageCase{"mail_in_the_clear",
                  {"--batch", "a", "--out", "d", "--mail", "smtp://localhost"},
                  "option --mail needs --encrypt: a document is never mailed in the clear"},
        UsageCase{"mail_other_scheme",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "http://x"},
                  "option --mail needs smtp://HOST[:PORT] or smtps://HOST[:PORT]"},
        UsageCase{"mail_credentials_in_url",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtp://u:p@mail.example"},
                  "option --mail needs smtp://HOST[:PORT] or smtps://HOST[:PORT]"},
        UsageCase{"mail_without_sender",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m"},
                  "option --mail needs --mail-from ADDRESS"},
        UsageCase{"mail_bad_sender",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from",
                   "r@zenlor.example, x@evil.example"},
                  "option --mail-from needs an address local@domain: it holds the character ,"},
        UsageCase{"mail_without_field",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from", "r@z.example"},
                  "option --mail needs --mail-to-field N, the header field with the investor's e-mail address"},
        UsageCase{"mail_field_one",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from", "r@z.example",
                   "--mail-to-field", "1"},
                  "option --mail-to-field needs a field number from 2 to 4096"},
        UsageCase{"mail_password_without_user",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from", "r@z.example",
                   "--mail-to-field", "17", "--mail-password-file", "p"},
                  "option --mail-password-file needs --mail-user"},
        UsageCase{"mail_rate_zero",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from", "r@z.example",
                   "--mail-to-field", "17", "--mail-rate", "0"},
                  "option --mail-rate needs a number of messages a second above 0"},
        UsageCase{"mail_timeout_zero",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from", "r@z.example",
                   "--mail-to-field", "17", "--mail-timeout", "0"},
                  "option --mail-timeout needs a number of seconds from 1 to 600"},
        UsageCase{"mail_timeout_too_long",
                  {"--batch", "a", "--out", "d", "--encrypt", "--mail", "smtps://m", "--mail-from", "r@z.example",
                   "--mail-to-field", "17", "--mail-timeout=601"},
                  "option --mail-timeout needs a number of seconds from 1 to 600"},
        UsageCase{"mail_timeout_without_mail",
                  {"--batch", "a", "--mail-timeout", "30"},
                  "option --mail-timeout needs --mail"},
        UsageCase{
            "mail_password_option", {"--batch", "a", "--mail-password", "secret"}, "unknown option --mail-password"},
        UsageCase{
            "timestamp_credentials_in_url",
            {"a", "--pdf", "a.pdf", "--sign", "k.p12", "--timestamp-url", "https://registrar:secret@tsa.example/stamp"},
            "option --timestamp-url cannot carry a user name or password; use --timestamp-user and "
            "--timestamp-password-file or BILLPRINT_TIMESTAMP_PASSWORD"},
        UsageCase{"timestamp_user_in_url",
                  {"a", "--pdf", "a.pdf", "--sign", "k.p12", "--timestamp-url", "http://registrar@tsa.example"},
                  "option --timestamp-url cannot carry a user name or password; use --timestamp-user and "
                  "--timestamp-password-file or BILLPRINT_TIMESTAMP_PASSWORD"},
        UsageCase{"timestamp_user_without_url",
                  {"a", "--pdf", "a.pdf", "--sign", "k.p12", "--timestamp-user", "r"},
                  "option --timestamp-user needs --timestamp-url"},
        UsageCase{"timestamp_password_without_user",
                  {"a", "--pdf", "a.pdf", "--sign", "k.p12", "--timestamp-url", "http://tsa.example",
                   "--timestamp-password-file", "p"},
                  "option --timestamp-password-file needs --timestamp-user"},
        UsageCase{
            "timestamp_user_without_sign", {"a", "--timestamp-user", "r"}, "option --timestamp-user needs --sign"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchOptions, TakeEveryFileTheListTheShardAndTheRunsSettings) {
  const ParsedCommandLine parsed = parseCommandLine(
      {"--batch",          "a.txt",           "--from",          "-",         "b.txt",   "c.txt", "--out=/o",
       "--report",         "r.jsonl",         "--jobs",          "3",         "--shard", "1/4",   "--delimiter-setting",
       "FieldDelimiter=|", "--quote-setting", "TextQualifier='", "--printer", "q",       "--keep"});
  ASSERT_EQ(parsed.usageError, "");
  const batch::BatchOptions& options = parsed.invocation.batchOptions;
  EXPECT_TRUE(parsed.invocation.batch);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(options.listPath, "-");
  EXPECT_EQ(options.outDir, "/o");
  EXPECT_EQ(options.reportPath, "r.jsonl");
  EXPECT_EQ(options.jobs, 3);
  EXPECT_EQ(options.shardIndex, 1);
  EXPECT_EQ(options.shardCount, 4);
  EXPECT_EQ(options.fieldDelimiter, "|");
  EXPECT_EQ(options.quoteMark, "'");
  EXPECT_EQ(options.printerName, "q");
  EXPECT_TRUE(options.keep);

  // Settings left out: the single job's defaults; jobs: one per core at least.
  const batch::BatchOptions plain = parseCommandLine({"--batch", "--from", "list"}).invocation.batchOptions;
  EXPECT_EQ(plain.fieldDelimiter, ",");
  EXPECT_EQ(plain.quoteMark, "\"");
  EXPECT_GE(plain.jobs, 1);
  EXPECT_EQ(plain.shardCount, 1);
  EXPECT_TRUE(plain.files.empty());
}

TEST(BatchOptions, TakeTheMailingOptions) {
  const ParsedCommandLine parsed = parseCommandLine({"--batch",
                                                     "a.txt",
                                                     "--out",
                                                     "o",
                                                     "--encrypt",
                                                     "--mail",
                                                     "smtp://mail.zenlor.example:587",
                                                     "--mail-ca",
                                                     "ca.pem",
                                                     "--mail-user",
                                                     "registrar",
                                                     "--mail-password-file",
                                                     "pw",
                                                     "--mail-from",
                                                     "registrar@zenlor.example",
                                                     "--mail-from-name",
                                                     "澄岳基金",
                                                     "--mail-to-field",
                                                     "17",
                                                     "--mail-text",
                                                     "text.txt",
                                                     "--mail-preview",
                                                     "look",
                                                     "--mail-rate",
                                                     "2.5",
                                                     "--mail-timeout",
                                                     "300"});
  ASSERT_EQ(parsed.usageError, "");
  const mail::MailOptions& mail = parsed.invocation.batchOptions.mail;
  EXPECT_EQ(mail.url, "smtp://mail.zenlor.example:587");
  EXPECT_EQ(mail.caPath, "ca.pem");
  EXPECT_EQ(mail.user, "registrar");
  EXPECT_EQ(mail.passwordPath, "pw");
  EXPECT_EQ(mail.from, "registrar@zenlor.example");
  EXPECT_EQ(mail.fromName, "澄岳基金");
  EXPECT_EQ(mail.toField, 17);
  EXPECT_EQ(mail.textPath, "text.txt");
  EXPECT_EQ(mail.previewDir, "look");
  EXPECT_EQ(mail.rate, 2.5);
  EXPECT_EQ(mail.replySeconds, 300);
  EXPECT_EQ(parseCommandLine({"--batch", "a.txt", "--out", "o", "--encrypt", "--mail", "smtps://m", "--mail-from",
                              "r@z.example", "--mail-to-field", "17"})
                .invocation.batchOptions.mail.replySeconds,
            60);
}

TEST(TimestampLogin, TakesTheUserAndThePasswordFile) {
  const ParsedCommandLine parsed =
      parseCommandLine({"a", "--pdf", "a.pdf", "--sign", "k.p12", "--timestamp-url", "https://tsa.example/stamp?x=a@b",
                        "--timestamp-user", "registrar", "--timestamp-password-file", "no-such-file"});
  ASSERT_EQ(parsed.usageError, "");  // an @ after the host is no credential
  EXPECT_EQ(parsed.invocation.signing.timestampUser, "registrar");
  EXPECT_EQ(parsed.invocation.signing.timestampPasswordPath, "no-such-file");
}

// Each option that names a file with a PIN or password, and each way a file
// can break the rule: a usage error that names the file and the rule.
TEST(SecretFiles, OnlyRegularFilesOfTheirOwnerAloneNamedWithoutALink) {
  const bp::test::TempDir dir;
  const std::string safe = dir / "safe.txt", open = dir / "open.txt", fifo = dir / "fifo", link = dir / "link.txt";
  bp::test::writeFile(safe, "secret\n");
  ASSERT_EQ(::chmod(safe.c_str(), 0600), 0);
  bp::test::writeFile(open, "secret\n");
  ASSERT_EQ(::chmod(open.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(safe.c_str(), link.c_str()), 0);
  const std::vector<std::string> signing{
      "a", "--pdf", "a.pdf", "--sign", "k.p12", "--timestamp-url", "http://tsa.example", "--timestamp-user", "r"};
  const std::vector<std::string> mailing{
      "--batch",     "a",           "--out",           "d",  "--encrypt",   "--mail", "smtps://m",
      "--mail-from", "r@z.example", "--mail-to-field", "17", "--mail-user", "r"};
  const struct {
    std::string option;
    std::vector<std::string> others;
  } options[] = {{"--sign-pin-file", signing},
                 {"--timestamp-password-file", signing},
                 {"--user-password-file", {"a", "--pdf", "a.pdf", "--encrypt"}},
                 {"--owner-password-file", {"a", "--pdf", "a.pdf", "--encrypt"}},
                 {"--mail-password-file", mailing}};
  const std::pair<std::string, std::string> files[] = {
      {open, "its mode 0644 lets others than its owner read or write it"},
      {fifo, "it is a FIFO"},
      {link, "it is a symbolic link"},
      {dir.path(), "it is a folder"}};
  for (const auto& [option, others] : options) {
    std::vector<std::string> args = others;
    args.insert(args.end(), {option, safe});
    EXPECT_EQ(parseCommandLine(args).usageError, "") << option;
    for (const auto& [file, problem] : files) {
      args.back() = file;
      EXPECT_EQ(parseCommandLine(args).usageError,
                "option " + option + " cannot use " + file + ": " + problem +
                    "; a file holding a PIN or password must be a regular file, not a symbolic link, that only its "
                    "owner can read or write (chmod 600)");
    }
  }
}

// A FIFO given as the mail password file once held the run up for ever.
TEST(SecretFiles, AFifoStopsTheProgramAtOnce) {
  const bp::test::TempDir dir;
  const std::string fifo = dir / "password";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  bp::test::writeFile(dir / "bill.txt", bp::test::BillFile().bytes());
  const bp::test::RunResult run = bp::test::runProgram(
      {bp::test::programPath(), "--batch", "--out", dir / "out", "--encrypt", "--mail", "smtp://127.0.0.1:9",
       "--mail-from", "r@zenlor.example", "--mail-to-field", "17", "--mail-preview", dir / "eml", "--mail-user",
       "registrar", "--mail-password-file", fifo, dir / "bill.txt"},
      bp::test::headlessEnvironment(dir), 20);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("option --mail-password-file cannot use " + fifo + ": it is a FIFO"), std::string::npos)
      << run.err;
  EXPECT_TRUE(bp::test::fileExists(dir / "bill.txt"));
}

TEST(HelpAndVersion, AreFlags) {
  EXPECT_TRUE(parseCommandLine({"--help"}).invocation.help);
  EXPECT_TRUE(parseCommandLine({"x", "--version"}).invocation.version);
  EXPECT_TRUE(parseCommandLine({"-h"}).invocation.help);
  EXPECT_TRUE(parseCommandLine({"x", "-V", "y"}).invocation.version);
  EXPECT_FALSE(parseCommandLine({"-h"}).invocation.version);
  EXPECT_FALSE(parseCommandLine({"-V"}).invocation.help);
  const std::string usage = usageText("BillPrintZENLOR");
  EXPECT_EQ(usage.rfind(usageLines("BillPrintZENLOR"), 0), 0u) << usage;
  EXPECT_NE(usage.find("\n  -h, --help "), std::string::npos) << usage;
  EXPECT_NE(usage.find("\n  -V, --version "), std::string::npos) << usage;
  for (const char* option :
       {"--pdf", "--printer", "--dump-pages", "--keep", "--help", "--version", "Exit status", "--batch", "--from",
        "--out", "--report", "--jobs", "--shard", "--delimiter-setting", "--quote-setting"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(NoArguments, IsBadUsageOnlyWhenThereIsNoneAtAll) {
  EXPECT_TRUE(parseCommandLine(std::vector<std::string>{}).noArguments);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{""}, {"--keep"}, {"a.txt"}, {"--"}, {"-h"}, {"--batch", "a.txt"}})
    EXPECT_FALSE(parseCommandLine(args).noArguments) << ::testing::PrintToString(args);
}

// The real program: what each command line prints, where, and its exit code.
struct ProgramCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  // Standard output and error, exactly; "{help}", "{version}" and "{usage}"
  // stand for the texts of --help, --version and the usage lines.
  std::string out, err;
};

std::string filledIn(std::string text) {
  const std::pair<std::string, std::string> texts[] = {{"{help}", usageText("BillPrintZENLOR")},
                                                       {"{version}", versionText()},
                                                       {"{usage}", usageLines("BillPrintZENLOR")}};
  for (const auto& [mark, filling] : texts)
    if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), filling);
  return text;
}

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, PrintsAndExitsAsUsersExpect) {
  const ProgramCase& c = GetParam();
  const bp::test::TempDir dir;
  const bp::test::RunResult run = bp::test::runApp(c.args, bp::test::headlessEnvironment(dir), dir.path());
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.out, filledIn(c.out));
  EXPECT_EQ(run.err, filledIn(c.err));
}

INSTANTIATE_TEST_SUITE_P(
    App, ProgramTest,
    ::testing::Values(
        ProgramCase{"no_argument", {}, 2, "", "{usage}Try 'BillPrintZENLOR --help' for more information.\n"},
        ProgramCase{"dash_h", {"-h"}, 0, "{help}", ""},
        ProgramCase{"dash_h_among_arguments", {"a.txt", "-h", "--keep"}, 0, "{help}", ""},
        ProgramCase{"dash_capital_v", {"-V"}, 0, "{version}", ""},
        ProgramCase{"an_empty_argument_is_a_data_file", {""}, 1, "", "BillPrintZENLOR: Cannot open file \n"},
        ProgramCase{
            "dash_h_after_double_dash_is_a_data_file", {"--", "-h"}, 1, "", "BillPrintZENLOR: Cannot open file -h.\n"},
        ProgramCase{
            "other_one_dash_arguments_are_data_files", {"-v"}, 1, "", "BillPrintZENLOR: Cannot open file -v.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data file named -h is given as ./-h: the job runs on it.
TEST(DataFileNamedDashH, IsGivenAsDotSlash) {
  const bp::test::TempDir dir;
  bp::test::writeFile(dir / "-h", bp::test::BillFile().bytes());
  const bp::test::RunResult run =
      bp::test::runApp({"--pdf", dir / "h.pdf", "./-h"}, bp::test::headlessEnvironment(dir), dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(bp::test::fileExists(dir / "h.pdf"));
  EXPECT_FALSE(bp::test::fileExists(dir / "-h"));
}

struct ByteRuleCase {
  const char* name;
  std::string argument;
  std::string expected;
};

void PrintTo(const ByteRuleCase& c, std::ostream* os) { *os << c.name; }

class DelimiterTest : public ::testing::TestWithParam<ByteRuleCase> {};
TEST_P(DelimiterTest, IsByte16Trimmed) { EXPECT_EQ(fieldDelimiterFrom(GetParam().argument), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(App, DelimiterTest,
                         ::testing::Values(ByteRuleCase{"comma", "FieldDelimiter=,", ","},
                                           ByteRuleCase{"bar", "FieldDelimiter=|", "|"},
                                           ByteRuleCase{"only_byte_16", "FieldDelimiter=;tail", ";"},
                                           ByteRuleCase{"fifteen_bytes", "FieldDelimiter=", ","},
                                           ByteRuleCase{"empty", "", ","},
                                           ByteRuleCase{"blank_at_16", "FieldDelimiter= |", ","},
                                           ByteRuleCase{"tab_at_16", "FieldDelimiter=\t", ","},
                                           ByteRuleCase{"other_prefix", "123456789012345#", "#"}),
                         [](const auto& info) { return std::string(info.param.name); });

class QuoteTest : public ::testing::TestWithParam<ByteRuleCase> {};
TEST_P(QuoteTest, IsByte15TrimmedWithAtForDoubleQuote) {
  EXPECT_EQ(quoteMarkFrom(GetParam().argument), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(App, QuoteTest,
                         ::testing::Values(ByteRuleCase{"at", "TextQualifier=@", "\""},
                                           ByteRuleCase{"apostrophe", "TextQualifier='", "'"},
                                           ByteRuleCase{"only_byte_15", "TextQualifier=~x", "~"},
                                           ByteRuleCase{"fourteen_bytes", "TextQualifier=", "\""},
                                           ByteRuleCase{"empty", "", "\""},
                                           ByteRuleCase{"blank_at_15", "TextQualifier= '", "\""},
                                           ByteRuleCase{"at_not_at_15", "@@@@@@@@@@@@@@#", "#"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFilePath, TrimsControlsAndBlanks) {
  EXPECT_EQ(dataFilePath(" \t/d/a b.txt\r\n "), "/d/a b.txt");
  EXPECT_EQ(dataFilePath(std::string("\x01/d/x\x20", 5)), "/d/x");
  EXPECT_EQ(dataFilePath("   "), "");
}

}  // namespace
}  // namespace bp::app
