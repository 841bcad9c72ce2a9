// A batch of good and bad data files, checked file by file: what was made,
// what the report and standard error say, which data files were deleted.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "batch_fixture.h"
#include "common/small_file_system.h"
#include "common/test_tools.h"
#include "text/codec.h"

namespace bp::test {
namespace {

struct Expected {
  std::string status;
  std::string kind;        // "-" = not read
  std::string error = {};  // the report's error text; the same stands on standard error for a failure
  bool kept = false;       // the data file is still there afterwards
  bool pdf = false;        // DIR/NAME.pdf is written
};

BillFile kind(std::string k, std::string mode = "0") {
  BillFile file;
  file.kind = std::move(k);
  file.mode = std::move(mode);
  return file;
}

// A holding record of one field too many.
std::string holdingOf41Fields() {
  std::string line = "\"2\"";
  for (int n = 2; n <= 41; ++n) line += ",\"v" + std::to_string(n) + "\"";
  return line + "\r\n";
}

class MixedBatch : public ::testing::Test {
 protected:
  // Each data file with what must become of it.
  void add(const std::string& name, const std::string& bytes, Expected expected) {
    const std::string path = in_ / name;
    writeFile(path, bytes);
    files_.emplace_back(path, expected);
  }
  void addPath(const std::string& path, Expected expected) { files_.emplace_back(path, expected); }

  TempDir dir_;
  TempDir in_;
  std::vector<std::pair<std::string, Expected>> files_;
};

TEST_F(MixedBatch, EachFileByTheSingleJobsRules) {
  add("certificate.txt", kind("2").bytes(), {"written", "2", "", false, true});
  add("statement.txt", sampleBytes("statement"), {"written", "1", "", false, true});
  add("confirmation.txt", sampleBytes("confirmation"), {"written", "0", "", false, true});
  add("preview.txt", kind("2", "1").bytes(), {"written", "2", "", false, true});
  add("kind3.txt", kind("3").bytes(), {"no-document", "3"});
  add("empty.txt", "", {"no-document", ""});
  add("fields41.txt", kind("2").bytes() + holdingOf41Fields(),
      {"failed", "2", "mdtTemp2: Field 'c_col41' not found.", true});
  add("baddate.txt",
      [] {
        BillFile f = kind("2");
        f.endDate = "2008xx30";
        return f.bytes();
      }(),
      {"failed", "2", "'xx' is not a valid integer value.", true});
  add("large.txt", kind("2").bytes() + std::string(64u << 20, 'x'),
      {"failed", "-", "Text exceeds memo capacity.", true});
  const std::string folder = in_.folder("folder.txt");
  addPath(folder, {"failed", "-", "Cannot open file " + folder + ".", true});
  addPath(in_ / "nothere.txt", {"missing", "-"});
  // The same NAME as certificate.txt, from another folder: nothing is overwritten.
  const std::string twin = in_.folder("other") + "/certificate.txt";
  writeFile(twin, kind("1").bytes());
  addPath(twin, {"failed", "-",
                 "The data file " + in_ / "certificate.txt" + " of this run is written to " +
                     dir_ / "out/certificate.pdf" + " already.",
                 true});

  // The single job's PDF of the same certificate, for comparison.
  const std::string single = dir_ / "single.txt";
  writeFile(single, kind("2").bytes());
  ASSERT_EQ(runApp({"--pdf", dir_ / "single.pdf", single}, headlessEnvironment(dir_)).exitCode, 0);

  std::vector<std::string> args{"--out", dir_ / "out", "--report", dir_ / "report.jsonl", "--jobs", "2"};
  for (const auto& [path, expected] : files_) args.push_back(path);
  const RunResult run = runBatch(args, headlessEnvironment(dir_));

  EXPECT_EQ(run.exitCode, 1) << run.err;
  const auto report = readReport(dir_ / "report.jsonl");
  std::size_t failures = 0;
  for (const auto& [path, expected] : files_) {
    SCOPED_TRACE(path);
    ASSERT_EQ(report.count(path), 1u);
    ASSERT_EQ(report.at(path).size(), 1u);
    const ReportLine& line = report.at(path)[0];
    EXPECT_EQ(line.status, expected.status);
    EXPECT_EQ(line.kindKnown, expected.kind != "-");
    if (expected.kind != "-") {
      EXPECT_EQ(line.kind, expected.kind);
    }
    EXPECT_EQ(line.error, expected.error);
    EXPECT_EQ(fileExists(path), expected.kept);
    const std::string pdf = dir_ / ("out/" + std::filesystem::path(path).stem().string() + ".pdf");
    if (expected.pdf) {
      EXPECT_EQ(line.output, pdf);
      EXPECT_GE(line.pages, 1);
      EXPECT_EQ(pdfInfo(pdf).pages, line.pages);
    } else {
      EXPECT_EQ(line.output, "");
    }
    if (expected.status == "failed") {
      ++failures;
      const std::string shown = "BillPrintZENLOR: " + path + ": " + expected.error + "\n";
      EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(report.size(), files_.size());
  // The batch's PDF is the single job's, but for the time it was made.
  EXPECT_TRUE(samePdf(dir_ / "out/certificate.pdf", dir_ / "single.pdf"));
  EXPECT_EQ(filesIn(dir_ / "out"),
            (std::vector<std::string>{"certificate.pdf", "confirmation.pdf", "preview.pdf", "statement.pdf"}));
  // One line per failure, then the summary.
  EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')), failures + 1) << run.err;
  EXPECT_NE(run.err.find("12 of 12 data files: 4 written, 2 no-document, 1 missing, 5 failed; "), std::string::npos)
      << run.err;
}

TEST(Batch, EveryPdfIsTheSingleJobsPdf) {
  TempDir dir;
  std::vector<std::string> args{
      "--out",           dir / "out",      "--jobs", "2", "--delimiter-setting", "FieldDelimiter=,",
      "--quote-setting", "TextQualifier=@"};
  for (const std::string name : {"statement", "statement-long", "confirmation", "certificate"}) {
    writeFile(dir / name + ".txt", sampleBytes(name));
    ASSERT_EQ(
        runApp({"--keep", "--pdf", dir / name + "-single.pdf", dir / name + ".txt"}, headlessEnvironment(dir)).exitCode,
        0);
    args.push_back(dir / name + ".txt");
  }
  const RunResult run = runBatch(args, headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const std::string name : {"statement", "statement-long", "confirmation", "certificate"}) {
    EXPECT_TRUE(samePdf(dir / ("out/" + name + ".pdf"), dir / name + "-single.pdf")) << name;
    EXPECT_FALSE(fileExists(dir / name + ".txt")) << name;
  }
}

// Each embedded font of a PDF: its name, the digest of its font file as it
// stands in the file, and the characters of its glyphs.
struct EmbeddedFont {
  std::string name, digest, text;
};

std::vector<EmbeddedFont> embeddedFonts(const std::string& pdf) {
  const QString listed = runTool("python3", {BP_SOURCE_DIR "/tests/pdf/fonts-of.py", QString::fromStdString(pdf)});
  std::vector<EmbeddedFont> fonts;
  for (const QString& line : listed.split('\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(' ');
    if (parts.size() < 3) continue;
    fonts.push_back({parts[0].toStdString(), parts[1].toStdString(), parts.mid(2).join(' ').toStdString()});
  }
  return fonts;
}

// The template's glyphs are cut and compressed once per worker and kind: each
// statement carries them as the same bytes, and the glyphs only its data
// draws in a font of its own, which gives their text.
TEST(Batch, AWorkersStatementsShareTheTemplatesFontAndDrawTheirDataInTheirOwn) {
  TempDir dir;
  const std::string sample = sampleBytes("statement");
  const std::string name = text::toGb(std::string_view("王建国")), rare = text::toGb(std::string_view("鑫犇淼"));
  std::string rareName = sample;
  for (std::size_t at = rareName.find(name); at != std::string::npos; at = rareName.find(name, at))
    rareName.replace(at, name.size(), rare);
  writeFile(dir / "a.txt", sample);
  writeFile(dir / "b.txt", rareName);
  for (const std::string file : {"a", "b"})
    ASSERT_EQ(
        runApp({"--keep", "--pdf", dir / file + "-single.pdf", dir / file + ".txt"}, headlessEnvironment(dir)).exitCode,
        0);
  const RunResult run =
      runBatch({"--keep", "--jobs", "1", "--out", dir / "out", dir / "a.txt", dir / "b.txt"}, headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<EmbeddedFont> a = embeddedFonts(dir / "out/a.pdf"), b = embeddedFonts(dir / "out/b.pdf");
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  // One font of each is the template's: the same name, text and bytes.
  const auto fixedOf = [](const std::vector<EmbeddedFont>& fonts, const std::vector<EmbeddedFont>& other) {
    for (const EmbeddedFont& font : fonts)
      for (const EmbeddedFont& same : other)
        if (font.digest == same.digest && font.name == same.name && font.text == same.text) return &font;
    return static_cast<const EmbeddedFont*>(nullptr);
  };
  const EmbeddedFont* fixed = fixedOf(a, b);
  ASSERT_NE(fixed, nullptr);
  for (const char* character : {"交", "易", "对", "账", "单"})
    EXPECT_NE(fixed->text.find(character), std::string::npos) << character << " in " << fixed->text;
  const EmbeddedFont& own = b[0].digest == fixed->digest ? b[1] : b[0];
  for (const char* character : {"鑫", "犇", "淼"}) {
    EXPECT_EQ(fixed->text.find(character), std::string::npos) << character;
    EXPECT_NE(own.text.find(character), std::string::npos) << character << " in " << own.text;
  }
  // The pages read and look as the single job's.
  for (const std::string file : {"a", "b"}) {
    EXPECT_EQ(runTool("pdftotext", {"-layout", QString::fromStdString(dir / ("out/" + file + ".pdf")), "-"}),
              runTool("pdftotext", {"-layout", QString::fromStdString(dir / file + "-single.pdf"), "-"}));
    EXPECT_EQ(pagePixels(dir / ("out/" + file + ".pdf"), dir, file + "-batch"),
              pagePixels(dir / file + "-single.pdf", dir, file + "-single"));
  }
  EXPECT_NE(runTool("pdftotext", {QString::fromStdString(dir / "out/b.pdf"), "-"}).indexOf(QString::fromUtf8("鑫犇淼")),
            -1);
}

TEST(Batch, FilesFromAListAndTheRunsDelimiterAndQuote) {
  TempDir dir;
  BillFile piped = kind("2");
  piped.delimiter = "|";
  piped.quote = "'";
  std::string list;
  for (const std::string name : {"a", "b", "c"}) {
    writeFile(dir / name + ".txt", piped.bytes());
    list += "  " + dir / name + ".txt\r\n\n";  // blanks and line ends around paths are no part of them
  }
  writeFile(dir / "list", list);
  const RunResult run = runBatch({"--from", dir / "list", "--out", dir / "out", "--report", dir / "r.jsonl",
                                  "--delimiter-setting", "FieldDelimiter=|", "--quote-setting", "TextQualifier='"},
                                 headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
  EXPECT_EQ(readReport(dir / "r.jsonl").size(), 3u);
  EXPECT_NE(runProgram({"pdftotext", dir / "out/b.pdf", "-"}).out.find(kInvestorName), std::string::npos);
}

TEST(Batch, KeepKeepsEveryDataFileAndARedoReplacesThePdfWhole) {
  TempDir dir;
  writeFile(dir / "a.txt", kind("2").bytes());
  writeFile(dir.folder("out") + "/a.pdf", "an older PDF");
  const RunResult run = runBatch({"--keep", "--out", dir / "out", dir / "a.txt"}, headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fileExists(dir / "a.txt"));
  EXPECT_EQ(pdfInfo(dir / "out/a.pdf").pages, 1);
  EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"a.pdf"}));
}

TEST(Batch, AnOutputFolderThatCannotBeMadeFailsBeforeAnyFileWithTheSystemsReason) {
  TempDir dir;
  writeFile(dir / "a.txt", kind("2").bytes());
  writeFile(dir / "plain", "");
  struct Case {
    std::string out, reason;
  };
  std::vector<Case> cases{{dir / "plain/out", "Not a directory"}};
  // A file system that has room for no more folders.
  std::unique_ptr<SmallFileSystem> full;
  if (SmallFileSystem::unavailable().empty()) {
    full = std::make_unique<SmallFileSystem>(dir.folder("full"), 64 * 1024, 1);
    cases.push_back({dir / "full/out", "No space left on device"});
  }
  for (const Case& c : cases) {
    const RunResult run = runBatch({"--out", c.out, dir / "a.txt"}, headlessEnvironment(dir));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "BillPrintZENLOR: Cannot write PDF files in the folder " + c.out + ": " + c.reason + ".\n");
    EXPECT_TRUE(fileExists(dir / "a.txt"));
  }
}

TEST(Batch, OnAFullDiskWhatDoesNotFitFailsWithTheSystemsReasonAndKeepsItsFile) {
  if (const std::string why = SmallFileSystem::unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  // Room for about three of these PDFs: the single job's tells their size.
  writeFile(dir / "single.txt", kind("2").bytes());
  ASSERT_EQ(runApp({"--pdf", dir / "single.pdf", dir / "single.txt"}, headlessEnvironment(dir)).exitCode, 0);
  const std::size_t size = std::filesystem::file_size(dir / "single.pdf");
  const SmallFileSystem disk(dir.folder("disk"), (3 * size + size / 2 + 4095) / 4096 * 4096);
  std::vector<std::string> args{"--jobs", "1", "--out", disk.folder() + "/out", "--report", dir / "r.jsonl"};
  for (int i = 0; i < 10; ++i) {
    args.push_back(dir / ("s" + std::to_string(i) + ".txt"));
    writeFile(args.back(), kind("2").bytes());
  }
  const RunResult run = runBatch(args, headlessEnvironment(dir));

  EXPECT_EQ(run.exitCode, 1);
  const auto report = readReport(dir / "r.jsonl");
  std::vector<std::string> written;
  std::size_t failed = 0;
  for (std::size_t i = 6; i < args.size(); ++i) {
    const std::string& path = args[i];
    ASSERT_EQ(report.count(path), 1u) << path;
    const ReportLine& line = report.at(path)[0];
    const std::string pdf = disk.folder() + "/out/" + std::filesystem::path(path).stem().string() + ".pdf";
    if (line.status == "written") {
      written.push_back(std::filesystem::path(pdf).filename().string());
      EXPECT_FALSE(fileExists(path)) << path;
      EXPECT_EQ(pdfInfo(pdf).pages, 1) << pdf;
      continue;
    }
    ++failed;
    const std::string message = "Cannot write PDF file " + pdf + ": No space left on device.";
    EXPECT_EQ(line.status, "failed") << path;
    EXPECT_EQ(line.error, message) << path;
    EXPECT_NE(run.err.find("BillPrintZENLOR: " + path + ": " + message + "\n"), std::string::npos) << run.err;
    EXPECT_TRUE(fileExists(path)) << path;
  }
  EXPECT_GE(written.size(), 1u);
  EXPECT_GE(failed, 1u);
  std::sort(written.begin(), written.end());
  EXPECT_EQ(filesIn(disk.folder() + "/out"), written) << "no partial or hidden file";
}

// The report is the run's record: when its disk fills, the run ends at once
// with the reason, and no data file is deleted without its line in the
// report (which keeps only whole lines). The same run again, with room, does
// the rest.
TEST(Batch, AReportThatCannotBeWrittenEndsTheRunAndNoDataFileGoesWithoutItsLine) {
  if (const std::string why = SmallFileSystem::unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  const SmallFileSystem disk(dir.folder("disk"), 8192);  // some 40 lines
  const std::string report = disk.folder() + "/r.jsonl";
  const std::string in = dir.folder("in");
  std::vector<std::string> files;
  for (int i = 0; i < 200; ++i) {
    files.push_back(in + "/c" + std::to_string(i) + ".txt");
    writeFile(files.back(), kind("2").bytes());
  }
  const auto run = [&](const std::string& reportPath) {
    std::vector<std::string> args{"--jobs", "2", "--out", dir / "out", "--report", reportPath};
    args.insert(args.end(), files.begin(), files.end());
    return runBatch(args, headlessEnvironment(dir));
  };
  const RunResult full = run(report);

  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("BillPrintZENLOR: Cannot write file " + report + ": No space left on device.\n"),
            std::string::npos)
      << full.err;
  const auto lines = readReport(report);
  std::size_t recorded = 0;
  for (const std::string& file : files) {
    const auto line = lines.find(file);
    if (line == lines.end()) {
      EXPECT_TRUE(fileExists(file)) << file << " is gone without a line in the report";
      continue;
    }
    ++recorded;
    ASSERT_EQ(line->second.size(), 1u) << file;
    EXPECT_EQ(line->second[0].status, "written") << file;
    EXPECT_FALSE(fileExists(file)) << file;
  }
  EXPECT_GE(recorded, 1u);
  EXPECT_LT(recorded, files.size());

  const RunResult rest = run(dir / "rest.jsonl");
  EXPECT_EQ(rest.exitCode, 0) << rest.err;
  for (const std::string& file : files) EXPECT_FALSE(fileExists(file)) << file;
  EXPECT_EQ(filesIn(dir / "out").size(), files.size());
}

TEST(Batch, AReportGivesTheExactBytesOfAPathThatIsNotUtf8) {
  TempDir dir;
  const std::string gbName = dir / "\xd5\xc5\xc8\xfd.txt";  // 张三.txt in GB2312
  const std::string badName = dir / "\xff\xfe.txt";         // no text in any code page
  const std::string utf8Name = dir / "张三.txt";
  writeFile(gbName, kind("2").bytes());
  writeFile(utf8Name, kind("2").bytes());
  const RunResult run = runBatch({"--out", dir / "out", "--report", dir / "r.jsonl", gbName, badName, utf8Name},
                                 headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The GB2312 name reads as its text; both it and the UTF-8 name have a line each.
  const auto report = readReport(dir / "r.jsonl");
  ASSERT_EQ(report.count(utf8Name), 1u);
  ASSERT_EQ(report.at(utf8Name).size(), 2u);
  std::vector<std::string> bytes;
  for (const ReportLine& line : report.at(utf8Name)) {
    EXPECT_EQ(line.status, "written");
    bytes.push_back(line.pathBytes.value_or("(none)"));
  }
  std::sort(bytes.begin(), bytes.end());
  EXPECT_EQ(bytes, (std::vector<std::string>{"(none)", gbName}));
  EXPECT_FALSE(fileExists(gbName));
  EXPECT_TRUE(fileExists(dir / "out/\xd5\xc5\xc8\xfd.pdf"));
  const std::string badShown = dir / "\xEF\xBF\xBD\xEF\xBF\xBD.txt";  // two U+FFFD
  ASSERT_EQ(report.count(badShown), 1u) << run.err;
  EXPECT_EQ(report.at(badShown)[0].status, "missing");
  EXPECT_EQ(report.at(badShown)[0].pathBytes, badName);
}

// The failure line shows a path's terminal controls escaped, as the report
// writes them; the report keeps the path itself.
TEST(Batch, AFailedPathsControlCharactersAreShownEscaped) {
  TempDir dir;
  const std::string path = dir / "bill\x1b]0;done\x07\x1b[2J.txt";
  writeFile(path, kind("1").bytes() + holdingOf41Fields());
  const RunResult run = runBatch({"--out", dir / "out", "--report", dir / "r.jsonl", path}, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("BillPrintZENLOR: " + dir / "bill\\u001b]0;done\\u0007\\u001b[2J.txt: mdtTemp2: Field "
                                                     "'c_col41' not found.\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_EQ(readReport(dir / "r.jsonl").count(path), 1u);
  EXPECT_TRUE(fileExists(path));
}

TEST(Batch, ProgressLineOnlyOnATerminal) {
  TempDir dir;
  std::string command = programPath() + " --batch --out " + dir / "out";
  for (int i = 0; i < 3; ++i) {
    writeFile(dir / ("a" + std::to_string(i) + ".txt"), kind("2").bytes());
    command += " " + dir / ("a" + std::to_string(i) + ".txt");
  }
  const std::string shown = shownOnATerminal(command, dir);
  EXPECT_NE(shown.find("\r\033[K3 / 3 data files, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("BillPrintZENLOR: 3 of 3 data files: 3 written;"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bp::test
