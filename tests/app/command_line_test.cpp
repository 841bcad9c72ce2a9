// The command line: options anywhere, the three positional arguments, and the
// byte rules that take the delimiter and the quote from arguments 2 and 3.
#include <gtest/gtest.h>

#include "app/command_line.h"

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

INSTANTIATE_TEST_SUITE_P(
    App, ParseTest,
    ::testing::Values(
        ParseCase{"plain_three", {"/d/a.txt", "FieldDelimiter=,", "TextQualifier=@"},
                  "/d/a.txt", "FieldDelimiter=,", "TextQualifier=@", "", "", "", false},
        ParseCase{"missing_are_empty", {"/d/a.txt"}, "/d/a.txt", "", "", "", "", "", false},
        ParseCase{"none", {}, "", "", "", "", "", "", false},
        ParseCase{"blanks_kept_here", {"  /d/a.txt  "}, "  /d/a.txt  ", "", "", "", "", "", false},
        ParseCase{"options_between", {"--keep", "/d/a.txt", "--pdf", "o.pdf", "x", "--printer", "lab", "y"},
                  "/d/a.txt", "x", "y", "o.pdf", "lab", "", true},
        ParseCase{"equals_form", {"--dump-pages=p.json", "/d/a.txt", "--pdf=o.pdf"},
                  "/d/a.txt", "", "", "o.pdf", "", "p.json", false},
        ParseCase{"double_dash_ends_options", {"--keep", "--", "--pdf", "b", "c"}, "--pdf", "b", "c", "", "", "", true},
        ParseCase{"single_dash_is_positional", {"-", "-x", "-"}, "-", "-x", "-", "", "", "", false},
        ParseCase{"fourth_ignored", {"a", "b", "c", "d"}, "a", "b", "c", "", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, RejectsBadUsage) {
  EXPECT_EQ(parseCommandLine(GetParam().args).usageError, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    App, UsageTest,
    ::testing::Values(UsageCase{"unknown", {"a", "--colour"}, "unknown option --colour"},
                      UsageCase{"flag_with_value", {"--keep=yes", "a"}, "unknown option --keep=yes"},
                      UsageCase{"pdf_without_value", {"a", "--pdf"}, "option --pdf needs a value"},
                      UsageCase{"printer_empty_value", {"--printer=", "a"}, "option --printer needs a value"},
                      UsageCase{"dump_without_value", {"--dump-pages"}, "option --dump-pages needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpAndVersion, AreFlags) {
  EXPECT_TRUE(parseCommandLine({"--help"}).invocation.help);
  EXPECT_TRUE(parseCommandLine({"x", "--version"}).invocation.version);
  const std::string usage = usageText("BillPrintZENLOR");
  for (const char* option : {"--pdf", "--printer", "--dump-pages", "--keep", "--help", "--version", "Exit status"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

struct ByteRuleCase {
  const char* name;
  std::string argument;
  std::string expected;
};

void PrintTo(const ByteRuleCase& c, std::ostream* os) { *os << c.name; }

class DelimiterTest : public ::testing::TestWithParam<ByteRuleCase> {};
TEST_P(DelimiterTest, IsByte16Trimmed) { EXPECT_EQ(fieldDelimiterFrom(GetParam().argument), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    App, DelimiterTest,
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

INSTANTIATE_TEST_SUITE_P(
    App, QuoteTest,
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
