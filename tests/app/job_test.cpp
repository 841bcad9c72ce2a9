// The real program run headless: control lines, arguments, deletion of the data
// file, failures and exit codes. Output goes to a PDF (--pdf) and the laid-out
// pages to a dump, which tell which document was made from what.
#include <gtest/gtest.h>

#include "common/app_runner.h"
#include "common/test_tools.h"

namespace bp::test {
namespace {

struct JobCase {
  const char* name;
  BillFile file;
  std::string argument2 = "FieldDelimiter=,";
  std::string argument3 = "TextQualifier=@";
  std::string pathPadding;  // blanks put around argument 1
  std::string document;     // "" = none made
  bool failed = false;      // exit 1, data file kept
  std::string message;      // part of the failure message
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

BillFile with(std::string kind, std::string mode = "0") {
  BillFile file;
  file.kind = std::move(kind);
  file.mode = std::move(mode);
  return file;
}

BillFile writtenWith(std::string delimiter, std::string quote) {
  BillFile file;
  file.delimiter = std::move(delimiter);
  file.quote = std::move(quote);
  return file;
}

BillFile emptyFile() {
  BillFile file;
  file.empty = true;
  return file;
}

class JobTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobTest, RunsTheJobTheControlLinesAsk) {
  const JobCase& c = GetParam();
  TempDir dir;
  const std::string data = dir / "bill.txt";
  const std::string pdf = dir / "out.pdf";
  const std::string dump = dir / "pages.json";
  writeFile(data, c.file.bytes());

  const RunResult run =
      runApp({"--pdf", pdf, "--dump-pages", dump, c.pathPadding + data + c.pathPadding, c.argument2, c.argument3},
             headlessEnvironment(dir));

  EXPECT_EQ(run.exitCode, c.failed ? 1 : 0) << run.err;
  EXPECT_EQ(fileExists(data), c.failed) << "the data file stays exactly when the job fails";
  if (!c.message.empty()) {
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  if (!c.failed) {
    EXPECT_EQ(run.err.find("BillPrintZENLOR:"), std::string::npos) << run.err;
  }

  const PageDump pages = readDump(dump);
  EXPECT_EQ(pages.documentName(), c.document);
  EXPECT_EQ(fileExists(pdf), !c.document.empty());
  if (!c.document.empty()) {
    EXPECT_NE(pages.texts.find(kInvestorName), std::string::npos)
        << "the header record was cut with the right delimiter and quote";
    EXPECT_EQ(pdfInfo(pdf).pages, pages.pages);
  }
}

const char* const kNoPreview = "Cannot show the preview without a display";

INSTANTIATE_TEST_SUITE_P(
    ControlLines, JobTest,
    ::testing::Values(
        JobCase{.name = "kind_2_certificate", .file = with("2"), .document = "certificate"},
        JobCase{.name = "kind_1_statement", .file = with("1"), .document = "statement"},
        JobCase{.name = "kind_0_confirmation", .file = with("0"), .document = "confirmation"},
        JobCase{.name = "kind_with_blanks", .file = with(" \t1 "), .document = "statement"},
        JobCase{.name = "kind_01_none", .file = with("01")}, JobCase{.name = "kind_1a_none", .file = with("1a")},
        JobCase{.name = "kind_3_none", .file = with("3")}, JobCase{.name = "empty_file", .file = emptyFile()},
        JobCase{.name = "mode_2_prints", .file = with("2", "2"), .document = "certificate"},
        JobCase{.name = "mode_empty_prints", .file = with("2", ""), .document = "certificate"},
        JobCase{.name = "mode_11_prints", .file = with("2", "11"), .document = "certificate"},
        JobCase{.name = "mode_1_previews", .file = with("2", "1"), .failed = true, .message = kNoPreview},
        JobCase{
            .name = "mode_1_with_blanks_previews", .file = with("2", "  1\t"), .failed = true, .message = kNoPreview}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Arguments, JobTest,
                         ::testing::Values(JobCase{.name = "bar_delimiter",
                                                   .file = writtenWith("|", "\""),
                                                   .argument2 = "FieldDelimiter=|",
                                                   .document = "certificate"},
                                           JobCase{.name = "apostrophe_quote",
                                                   .file = writtenWith(",", "'"),
                                                   .argument3 = "TextQualifier='",
                                                   .document = "certificate"},
                                           JobCase{.name = "short_arguments_give_defaults",
                                                   .file = writtenWith(",", "\""),
                                                   .argument2 = "Delim=|",
                                                   .argument3 = "Quote='",
                                                   .document = "certificate"},
                                           JobCase{.name = "blank_at_16_gives_comma",
                                                   .file = writtenWith(",", "\""),
                                                   .argument2 = "FieldDelimiter= |",
                                                   .argument3 = "",
                                                   .document = "certificate"},
                                           JobCase{.name = "qt_option_lookalikes",
                                                   .file = with("2"),
                                                   .argument2 = "-platform",
                                                   .argument3 = "xcb",
                                                   .document = "certificate"},
                                           JobCase{.name = "path_with_blanks_around",
                                                   .file = with("2"),
                                                   .pathPadding = "  ",
                                                   .document = "certificate"},
                                           JobCase{.name = "bad_end_date_fails",
                                                   .file =
                                                       [] {
                                                         auto f = with("2");
                                                         f.endDate = "2008xx30";
                                                         return f;
                                                       }(),
                                                   .failed = true,
                                                   .message = "BillPrintZENLOR: 'xx' is not a valid integer value."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JobRun, MissingFileFailsAndDeletesNothing) {
  TempDir dir;
  const std::string neighbour = dir / "other.txt";
  writeFile(neighbour, with("2").bytes());
  const std::string missing = dir / "missing.txt";

  const RunResult run = runApp({"  " + missing + " ", "FieldDelimiter=,", "TextQualifier=@"}, headlessEnvironment(dir));

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "BillPrintZENLOR: Cannot open file " + missing + ".\n");
  EXPECT_TRUE(fileExists(neighbour));
}

TEST(JobRun, DirectoryAsDataFileIsNeitherReadNorDeleted) {
  TempDir dir;
  const std::string folder = dir.folder("bills");
  const RunResult run = runApp({folder}, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot open file " + folder + "."), std::string::npos) << run.err;
  EXPECT_TRUE(fileExists(folder));
}

TEST(JobRun, KeepLeavesTheDataFile) {
  TempDir dir;
  const std::string data = dir / "bill.txt";
  writeFile(data, with("2").bytes());
  const RunResult run = runApp({data, "--keep", "--pdf", dir / "out.pdf"}, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fileExists(data));
  EXPECT_NE(pdfInfo(dir / "out.pdf").pageSize.find("(A4)"), std::string::npos);
}

// Two runs on one file give the same PDF but for its creation time (pictures
// and fonts in a fixed order, whatever the addresses of this run).
TEST(JobRun, SameFileGivesTheSamePdf) {
  TempDir dir;
  const std::string data = dir / "bill.txt";
  writeFile(data, with("2").bytes());
  const std::string pdfs[2] = {dir / "out0.pdf", dir / "out1.pdf"};
  for (const std::string& pdf : pdfs) {
    const RunResult run = runApp({data, "--keep", "--pdf", pdf}, headlessEnvironment(dir));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(openedPdf(pdf).find("/CreationDate (D:"), std::string::npos);
  }
  ASSERT_NE(openedPdf(pdfs[0]).find("/Im"), std::string::npos) << "the document has pictures";
  EXPECT_TRUE(samePdf(pdfs[0], pdfs[1]));
}

// An output that cannot be written is a failed job and the data file stays
// (tests/app/fault_output_test.cpp has the other cases).
TEST(JobRun, UnwritableOutputsFail) {
  TempDir dir;
  const std::string blocker = dir / "plain-file";  // a file where a folder would have to be
  writeFile(blocker, "");
  for (const std::string option : {"--pdf", "--dump-pages"}) {
    SCOPED_TRACE(option);
    const std::string data = dir / "bill.txt";
    writeFile(data, with("2").bytes());
    std::vector<std::string> args{data, option, blocker + "/out"};
    if (option != "--pdf") args.insert(args.end(), {"--pdf", dir / "out.pdf"});
    const RunResult run = runApp(args, headlessEnvironment(dir));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("BillPrintZENLOR: Cannot "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(blocker + "/out: " + blocker + " is not a folder."), std::string::npos) << run.err;
    EXPECT_TRUE(fileExists(data));
  }
}

TEST(JobRun, DoubleDashEndsOptions) {
  TempDir dir;
  const std::string data = dir.folder("--data") + "/bill.txt";  // a relative path that looks like an option
  writeFile(data, with("2").bytes());
  const RunResult run =
      runApp({"--pdf", dir / "out.pdf", "--", "--data/bill.txt"}, headlessEnvironment(dir), dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fileExists(data));
  EXPECT_TRUE(fileExists(dir / "out.pdf"));
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // part of standard output
  std::string err;  // part of standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class ProgramUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ProgramUsageTest, ExitsWithItsCode) {
  TempDir dir;
  const RunResult run = runApp(GetParam().args, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_NE(run.out.find(GetParam().out), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(GetParam().err), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    App, ProgramUsageTest,
    ::testing::Values(UsageCase{"help", {"--help"}, 0, "--dump-pages PATH", ""},
                      UsageCase{"version", {"--version"}, 0, "BillPrintZENLOR 1.", ""},
                      UsageCase{"unknown_option", {"/x.txt", "--fast"}, 2, "", "unknown option --fast"},
                      UsageCase{"missing_value", {"/x.txt", "--printer"}, 2, "", "option --printer needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
