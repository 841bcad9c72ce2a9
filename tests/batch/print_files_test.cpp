// Batch runs into print files (--print-files), with the real program: the
// usage errors, the manifests, report lines and mailpiece records against the
// data files, the order for the post, one CUPS job per print file, and
// exactly once: a run killed mid-file and the same command again, two shards
// and an overlapping run at once, a bad data file kept.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "batch_fixture.h"
#include "common/private_cups.h"
#include "common/small_file_system.h"
#include "text/codec.h"

namespace bp::test {
namespace {

// One row of a manifest, as read back.
struct Row {
  int sequence = 0, firstPage = 0, pages = 0, sheets = 0;
  std::string dataFile, kind, account, postcode, recipient;
};

// The fields of RFC 4180 records (quoted fields with doubled quotes, CRLF).
std::vector<std::vector<std::string>> csvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(field);
      field.clear();
      records.emplace_back();
      ++i;
    } else {
      field += c;
    }
    any = true;
  }
  EXPECT_TRUE(!any || records.back().empty()) << "the manifest's last row does not end with CRLF";
  records.pop_back();
  return records;
}

std::vector<Row> readManifest(const std::string& path) {
  const std::vector<std::vector<std::string>> records = csvRecords(readFile(path));
  std::vector<Row> rows;
  EXPECT_FALSE(records.empty()) << path;
  if (records.empty()) return rows;
  EXPECT_EQ(records[0], (std::vector<std::string>{"sequence", "data file", "kind", "account", "postcode", "recipient",
                                                  "first page", "pages", "sheets"}));
  for (std::size_t i = 1; i < records.size(); ++i) {
    const std::vector<std::string>& r = records[i];
    EXPECT_EQ(r.size(), 9u) << path << " row " << i;
    if (r.size() != 9) continue;
    rows.push_back({std::stoi(r[0]), std::stoi(r[6]), std::stoi(r[7]), std::stoi(r[8]), r[1], r[2], r[3], r[4], r[5]});
  }
  return rows;
}

// The print files of a folder: each NAME.pdf with its NAME.csv, nothing else
// (no temporary file, no reservation left but, after a killed run, the
// reservations the next run sweeps); their manifests by PDF, in name order.
std::map<std::string, std::vector<Row>> printFilesIn(const std::string& folder, bool afterAKill = false) {
  std::map<std::string, std::vector<Row>> files;
  std::set<std::string> names;
  for (const std::string& name : filesIn(folder))
    if (!afterAKill || name[0] != '.' || !name.ends_with(".reserved")) names.insert(name);
  for (const std::string& name : names) {
    const std::filesystem::path file(name);
    EXPECT_TRUE(file.extension() == ".pdf" || file.extension() == ".csv") << "left in the folder: " << name;
    const std::string other = file.stem().string() + (file.extension() == ".pdf" ? ".csv" : ".pdf");
    EXPECT_TRUE(names.contains(other)) << name << " without " << other;
    if (file.extension() == ".pdf" && names.contains(other))
      files[folder + "/" + name] = readManifest(folder + "/" + other);
  }
  return files;
}

std::string sha256Of(const std::string& path) {
  return QCryptographicHash::hash(QByteArray::fromStdString(readFile(path)), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// The data files of all manifests, counted.
std::map<std::string, int> mailpieceCounts(const std::map<std::string, std::vector<Row>>& files) {
  std::map<std::string, int> counts;
  for (const auto& [pdf, rows] : files)
    for (const Row& row : rows) ++counts[row.dataFile];
  return counts;
}

// Each print file agrees with its manifest and with the reports' lines: its
// pages, the rows' first pages one after another, the control totals and the
// SHA-256 of the print file's line.
void expectControlTotals(const std::map<std::string, std::vector<Row>>& files,
                         const std::vector<std::string>& reports) {
  std::map<std::string, PrintFileLine> lines;
  for (const std::string& report : reports)
    for (const PrintFileLine& line : readPrintFileLines(report)) lines[line.path] = line;
  for (const auto& [pdf, rows] : files) {
    SCOPED_TRACE(pdf);
    int page = 1, sheets = 0, sequence = 1;
    for (const Row& row : rows) {
      EXPECT_EQ(row.sequence, sequence++);
      EXPECT_EQ(row.firstPage, page);
      page += row.pages;
      sheets += row.sheets;
    }
    EXPECT_EQ(pdfInfo(pdf).pages, page - 1);
    ASSERT_TRUE(lines.count(pdf)) << "no report line for the print file";
    const PrintFileLine& line = lines.at(pdf);
    EXPECT_EQ(line.mailpieces, static_cast<int>(rows.size()));
    EXPECT_EQ(line.pages, page - 1);
    EXPECT_EQ(line.sheets, sheets);
    EXPECT_EQ(line.sha256, sha256Of(pdf));
    EXPECT_EQ(line.manifest, pdf.substr(0, pdf.size() - 4) + ".csv");
  }
}

const std::string kChecker = BP_SOURCE_DIR "/tests/print_files/check-pdfvt.py";

// The print file's records checked by the rule checker, their /DPM against the manifest's rows.
void expectRecordsAsTheManifest(const std::string& pdf, const std::vector<Row>& rows, const TempDir& dir) {
  QJsonArray pieces;
  for (const Row& row : rows)
    pieces.append(QJsonObject{{"DataFile", QString::fromStdString(row.dataFile)},
                              {"Kind", QString::fromStdString(row.kind)},
                              {"Account", QString::fromStdString(row.account)},
                              {"Postcode", QString::fromStdString(row.postcode)},
                              {"Recipient", QString::fromStdString(row.recipient)},
                              {"Pages", row.pages},
                              {"Sheets", row.sheets},
                              {"Sequence", row.sequence}});
  writeFile(dir / "expected.json", QJsonDocument(pieces).toJson().toStdString());
  const RunResult check = runProgram({"/usr/bin/python3", kChecker, pdf, "--expect", dir / "expected.json"});
  EXPECT_EQ(check.exitCode, 0) << pdf << "\n" << check.err;
}

// A statement, a confirmation or a certificate whose mailing block shows
// `postcode` and `recipient` (field 4).
std::string billBytes(const std::string& kind, const std::string& postcode,
                      const std::string& recipient = "张三丰先生") {
  BillFile file;
  file.kind = kind;
  std::string bytes = file.bytes();
  const auto replace = [&bytes](const std::string& from, const std::string& to) {
    const std::string gbFrom = text::toGb(std::string_view(from)), gbTo = text::toGb(std::string_view(to));
    const std::size_t at = bytes.find(gbFrom);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, gbFrom.size(), gbTo);
  };
  replace("\"200120\"", "\"" + postcode + "\"");
  replace("\"张三丰先生\"", "\"" + recipient + "\"");
  return bytes;
}

// `count` data files and their list; every third one a certificate.
std::vector<std::string> makeBills(const TempDir& dir, int count, const std::string& longBytes = "") {
  std::vector<std::string> paths;
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir / ("bill" + std::to_string(i) + ".txt");
    writeFile(path, !longBytes.empty() ? longBytes : billBytes(i % 3 == 2 ? "2" : "1", std::to_string(100000 + i)));
    paths.push_back(path);
    list += path + "\n";
  }
  writeFile(dir / "list", list);
  return paths;
}

TEST(PrintFiles, UsageErrors) {
  TempDir dir;
  writeFile(dir / "a.txt", BillFile().bytes());
  writeFile(dir / "pin", "1234\n");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string a = dir / "a.txt", pf = dir / "pf";
  const std::vector<Case> cases = {
      {{"--print-files", pf, a}, "option --print-files needs --batch"},
      {{"--batch", "--print-files", pf, "--out", dir / "out", a}, "option --print-files cannot be used with --out"},
      {{"--batch", "--print-files", pf, "--sign", dir / "key.p12", a},
       "option --print-files cannot be used with --sign"},
      {{"--batch", "--print-files", pf, "--encrypt", a}, "option --print-files cannot be used with --encrypt"},
      {{"--batch", "--print-files", pf, "--pdfa", a}, "option --print-files cannot be used with --pdfa"},
      {{"--batch", "--print-files", pf, "--mail", "smtp://127.0.0.1", a},
       "option --print-files cannot be used with --mail"},
      {{"--batch", "--print-file-size", "10", a}, "option --print-file-size needs --print-files"},
      {{"--batch", "--order", "postcode", a}, "option --order needs --print-files"},
      {{"--batch", "--inserter-code", "datamatrix", a}, "option --inserter-code needs --print-files"},
      {{"--batch", "--print-files", pf, "--print-file-size", "0", a},
       "option --print-file-size needs a number from 1 to 1000000"},
      {{"--batch", "--print-files", pf, "--print-file-size", "12x", a},
       "option --print-file-size needs a number from 1 to 1000000"},
      {{"--batch", "--print-files", pf, "--order", "zip", a}, "option --order needs list or postcode"},
      {{"--batch", "--print-files", pf, "--inserter-code", "qr", a}, "option --inserter-code needs datamatrix"},
  };
  for (const Case& c : cases) {
    const RunResult run = runApp(c.args, headlessEnvironment(dir));
    EXPECT_EQ(run.exitCode, 2) << c.error;
    EXPECT_NE(run.err.find("BillPrintZENLOR: " + c.error + "\n"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fileExists(pf)) << "bad usage made the folder";
  EXPECT_TRUE(fileExists(a));
}

TEST(PrintFiles, ManifestsReportAndRecordsAgreeWithTheDataFilesAndABadFileIsKept) {
  TempDir dir;
  struct Bill {
    std::string name, kind, postcode, recipient;
  };
  const std::vector<Bill> bills = {{"s1", "1", "518057", "欧阳晓梅"},
                                   {"c1", "0", "100001", "李四"},
                                   {"z1", "2", "", ""},
                                   {"s2", "1", "200120", "王五"},
                                   {"s3", "1", "310000", "赵六"}};
  std::vector<std::string> args = {"--print-files", dir / "pf", "--print-file-size", "2",
                                   "--jobs",        "2",        "--report",          dir / "r.jsonl"};
  for (const Bill& bill : bills) {
    writeFile(dir / (bill.name + ".txt"), billBytes(bill.kind, bill.postcode.empty() ? "200120" : bill.postcode,
                                                    bill.recipient.empty() ? "张三丰先生" : bill.recipient));
    args.push_back(dir / (bill.name + ".txt"));
  }
  BillFile bad;
  bad.kind = "2";
  bad.endDate = "2008xx30";  // no date: the certificate fails
  writeFile(dir / "bad.txt", bad.bytes());
  args.insert(args.begin() + 8 + 2, dir / "bad.txt");  // third in the list
  const RunResult run = runBatch(args, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, 1) << run.err;

  const auto report = readReport(dir / "r.jsonl");
  ASSERT_EQ(report.at(dir / "bad.txt")[0].status, "failed");
  EXPECT_TRUE(fileExists(dir / "bad.txt"));
  const auto files = printFilesIn(dir / "pf");
  ASSERT_EQ(files.size(), 3u) << "2, 2 and 2 files of the list: the bad one left out";
  EXPECT_EQ(mailpieceCounts(files).count(dir / "bad.txt"), 0u);
  std::map<std::string, Row> byFile;
  for (const auto& [pdf, rows] : files) {
    expectRecordsAsTheManifest(pdf, rows, dir);
    for (const Row& row : rows) {
      byFile[row.dataFile] = row;
      const ReportLine& line = report.at(row.dataFile)[0];
      EXPECT_EQ(line.status, "in-print-file") << row.dataFile;
      EXPECT_EQ(line.output, pdf);
      EXPECT_EQ(line.sequence, row.sequence);
      EXPECT_EQ(line.pages, row.pages);
    }
  }
  for (const Bill& bill : bills) {
    const std::string path = dir / (bill.name + ".txt");
    SCOPED_TRACE(path);
    ASSERT_TRUE(byFile.count(path));
    const Row& row = byFile.at(path);
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(row.kind, bill.kind == "0" ? "confirmation" : bill.kind == "1" ? "statement" : "certificate");
    EXPECT_EQ(row.account, "ZL0001234567");  // the one account of every test bill
    EXPECT_EQ(row.postcode, bill.postcode);
    EXPECT_EQ(row.recipient, bill.recipient.empty() ? "" : bill.recipient + "  收");
    EXPECT_EQ(row.sheets, row.pages);
    EXPECT_GE(row.pages, 1);
  }
  expectControlTotals(files, {dir / "r.jsonl"});
}

TEST(PrintFiles, PostcodeOrderSortsByPostcodeThenSheetsThenTheList) {
  TempDir dir;
  // Shuffled postcodes, some twice, one of them on a longer statement; certificates among them.
  const std::vector<std::pair<std::string, std::string>> bills = {
      {"1", "518057"}, {"2", "000000"}, {"1", "100001"}, {"1", "200120"}, {"2", "000001"}, {"0", "310000"},
      {"1", "100001"}, {"L", "100001"}, {"1", "010000"}, {"0", "518057"}, {"1", "200120"}};
  std::string list;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < bills.size(); ++i) {
    const auto& [kind, postcode] = bills[i];
    std::string bytes = kind == "L" ? longStatement(30) : billBytes(kind, postcode);
    if (kind == "L") bytes.replace(bytes.find("\"518057\""), 8, "\"" + postcode + "\"");
    paths.push_back(dir / ("b" + std::to_string(i) + ".txt"));
    writeFile(paths.back(), bytes);
    list += paths.back() + "\n";
  }
  writeFile(dir / "list", list);
  const RunResult run = runBatch({"--from", dir / "list", "--print-files", dir / "pf", "--order", "postcode",
                                  "--print-file-size", "4", "--jobs", "2", "--report", dir / "r.jsonl"},
                                 headlessEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto files = printFilesIn(dir / "pf");
  ASSERT_EQ(files.size(), 3u);
  std::vector<Row> rows;
  for (const auto& [pdf, its] : files) rows.insert(rows.end(), its.begin(), its.end());  // names in file order
  ASSERT_EQ(rows.size(), bills.size());
  std::vector<std::string> order;
  for (const Row& row : rows) order.push_back(row.dataFile);
  // By postcode, the long statement after the short ones of its postcode, the
  // list's order among equals; the certificates last, in the list's order.
  const std::vector<int> expected = {8, 2, 6, 7, 3, 10, 5, 0, 9, 1, 4};
  std::vector<std::string> wanted;
  for (const int i : expected) wanted.push_back(paths[static_cast<std::size_t>(i)]);
  EXPECT_EQ(order, wanted);
  EXPECT_EQ(rows.back().postcode, "");
  EXPECT_GT(rows[3].sheets, rows[2].sheets);
  expectControlTotals(files, {dir / "r.jsonl"});
}

TEST(PrintFiles, TheInserterCodeOnlyWhenAskedNamesFileMailpieceAndSheet) {
  TempDir dir;
  writeFile(dir / "long.txt", longStatement(10));
  writeFile(dir / "short.txt", billBytes("2", "200120"));
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked);
    writeFile(dir / "a.txt", readFile(dir / "long.txt"));
    writeFile(dir / "b.txt", readFile(dir / "short.txt"));
    const std::string folder = dir / (asked ? "with" : "without");
    std::vector<std::string> args{"--print-files", folder, dir / "b.txt", dir / "a.txt"};
    if (asked) args.insert(args.end(), {"--inserter-code", "datamatrix"});
    const RunResult run = runBatch(args, headlessEnvironment(dir));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto files = printFilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    const std::string& pdf = files.begin()->first;
    // Page 1: mailpiece 1's only sheet; page 3: the second sheet of mailpiece 2.
    const std::vector<std::pair<int, std::string>> sheets = {{1, "F0001 P000001 S1/1"}, {3, "F0001 P000002 S2/"}};
    for (const auto& [page, code] : sheets) {
      // The code's place at 200 dpi (10.6 mm from the left, 279.4 mm from the
      // top, within 12.7 mm), with a margin: a whole page without a code takes
      // dmtxread minutes.
      const std::string image = dir / ("page" + std::to_string(page));
      ASSERT_EQ(runProgram({"pdftoppm", "-r", "200", "-f", std::to_string(page), "-l", std::to_string(page), "-x", "40",
                            "-y", "2160", "-W", "180", "-H", "180", "-png", "-singlefile", pdf, image})
                    .exitCode,
                0);
      const RunResult read = runProgram({"dmtxread", "-N1", "-m", "20000", image + ".png"});
      if (asked)
        EXPECT_EQ(read.out.rfind(code, 0), 0u) << read.out << read.err;
      else
        EXPECT_EQ(read.out, "") << "a code without --inserter-code";
    }
  }
}

TEST(PrintFiles, OneCupsJobPerPrintFile) {
  PrivateCups cups;
  cups.addQueue("shop");
  TempDir dir;
  EnvChanges env = headlessEnvironment(dir);
  for (const auto& [name, value] : cups.clientEnvironment()) env[name] = value;
  makeBills(dir, 5);
  const RunResult run = runBatch({"--from", dir / "list", "--print-files", dir / "pf", "--print-file-size", "2",
                                  "--printer", "shop", "--report", dir / "r.jsonl"},
                                 env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto files = printFilesIn(dir / "pf");
  ASSERT_EQ(files.size(), 3u);
  ASSERT_TRUE(waitUntil([&] { return cups.received("shop").size() == 3; })) << "the queue did not get three jobs";
  std::set<std::string> titles, received;
  for (const ReceivedJob& job : cups.received("shop")) {
    titles.insert(job.title);
    received.insert(sha256Of(job.file));
  }
  std::set<std::string> names, sums;
  std::set<int> ids;
  for (const PrintFileLine& line : readPrintFileLines(dir / "r.jsonl")) {
    names.insert(std::filesystem::path(line.path).stem().string());
    sums.insert(line.sha256);
    EXPECT_EQ(line.printer, "shop");
    EXPECT_GT(line.job, 0);
    ids.insert(line.job);
  }
  EXPECT_EQ(titles, names);
  EXPECT_EQ(received, sums) << "each job is its print file, byte for byte";
  std::set<int> scheduled;
  for (const SchedulerJob& job : cups.jobs("shop")) scheduled.insert(job.id);
  EXPECT_EQ(ids, scheduled);
}

TEST(PrintFiles, ARunKilledMidFileThenTheSameCommandAgainMakesEveryDocumentOnce) {
  TempDir dir;
  const std::vector<std::string> paths = makeBills(dir, 30, longStatement(10));
  const std::vector<std::string> args{
      "--batch", "--from", dir / "list", "--print-files", dir / "pf",     "--print-file-size",
      "10",      "--jobs", "1",          "--report",      dir / "r.jsonl"};
  std::vector<std::string> argv{programPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  {
    Child run(argv, headlessEnvironment(dir), dir / "first.out", dir / "first.err");
    // The first print file recorded and its data files deleted: the second is in the making.
    ASSERT_TRUE(waitUntil(
        [&] {
          return !readPrintFileLines(dir / "r.jsonl").empty() &&
                 std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return fileExists(p); }) == 20;
        },
        300));
    const std::vector<pid_t> workers = childrenOf(run.pid());
    ::kill(run.pid(), SIGKILL);
    run.wait(60);
    for (const pid_t worker : workers)
      EXPECT_TRUE(waitUntil([&] { return ::kill(worker, 0) != 0; }, 30)) << "a worker outlived its run";
  }
  const auto killed = printFilesIn(dir / "pf", true);
  EXPECT_EQ(killed.size(), 1u) << "no print file but the first is in place";
  for (std::size_t i = 10; i < paths.size(); ++i) EXPECT_TRUE(fileExists(paths[i])) << paths[i];

  std::vector<std::string> again(args.begin() + 1, args.end());
  const RunResult rest = runBatch(again, headlessEnvironment(dir));
  ASSERT_EQ(rest.exitCode, 0) << rest.err;
  const auto files = printFilesIn(dir / "pf");
  EXPECT_EQ(files.size(), 3u);
  const auto counts = mailpieceCounts(files);
  EXPECT_EQ(counts.size(), paths.size());
  for (const std::string& path : paths) {
    EXPECT_EQ(counts.contains(path) ? counts.at(path) : 0, 1) << path;
    EXPECT_FALSE(fileExists(path)) << path;
  }
  expectControlTotals(files, {dir / "r.jsonl"});
  for (const auto& [pdf, rows] : files) expectRecordsAsTheManifest(pdf, rows, dir);
}

TEST(PrintFiles, TwoShardsAndAnOverlappingRunPutEveryDocumentInOnePrintFile) {
  TempDir dir;
  const std::vector<std::string> paths = makeBills(dir, 36);
  std::vector<std::unique_ptr<Child>> runs;
  for (const std::string shard : {"0/2", "1/2", ""}) {
    std::vector<std::string> argv{programPath(),
                                  "--batch",
                                  "--from",
                                  dir / "list",
                                  "--print-files",
                                  dir / "pf",
                                  "--print-file-size",
                                  "5",
                                  "--jobs",
                                  "2",
                                  "--report",
                                  dir / ("r" + std::to_string(runs.size()) + ".jsonl")};
    if (!shard.empty()) argv.insert(argv.end(), {"--shard", shard});
    runs.push_back(std::make_unique<Child>(argv, headlessEnvironment(dir)));
  }
  for (auto& run : runs) EXPECT_EQ(run->wait(600), 0);
  const auto files = printFilesIn(dir / "pf");
  const auto counts = mailpieceCounts(files);
  EXPECT_EQ(counts.size(), paths.size());
  for (const std::string& path : paths) {
    EXPECT_EQ(counts.contains(path) ? counts.at(path) : 0, 1) << path;
    EXPECT_FALSE(fileExists(path)) << path;
  }
  const std::vector<std::string> reports = {dir / "r0.jsonl", dir / "r1.jsonl", dir / "r2.jsonl"};
  expectControlTotals(files, reports);
  // What a run did not put into a print file, another had claimed or finished.
  for (const std::string& report : reports)
    for (const auto& [path, lines] : readReport(report))
      EXPECT_TRUE(lines[0].status == "in-print-file" || lines[0].status == "claimed" || lines[0].status == "missing")
          << path << " " << lines[0].status;
}

// A report that cannot be written ends the run: a print file whose lines are
// not all on the disk is taken away again, its data files kept; the same run
// again with room makes them into new print files.
TEST(PrintFiles, APrintFileWhoseLinesCannotBeWrittenGoesAndItsDataFilesStay) {
  if (const std::string why = SmallFileSystem::unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  const SmallFileSystem disk(dir.folder("disk"), 8192);  // some 40 lines
  const std::string report = disk.folder() + "/r.jsonl";
  const std::vector<std::string> paths = makeBills(dir, 120);
  const auto run = [&](const std::string& reportPath) {
    return runBatch({"--from", dir / "list", "--print-files", dir / "pf", "--print-file-size", "10", "--jobs", "2",
                     "--report", reportPath},
                    headlessEnvironment(dir));
  };
  const RunResult full = run(report);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("BillPrintZENLOR: Cannot write file " + report + ": No space left on device.\n"),
            std::string::npos)
      << full.err;
  const auto placed = mailpieceCounts(printFilesIn(dir / "pf"));
  const auto lines = readReport(report);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    if (placed.contains(path)) {
      ASSERT_TRUE(lines.count(path)) << "in a print file without its line";
      EXPECT_EQ(lines.at(path)[0].status, "in-print-file");
      EXPECT_FALSE(fileExists(path));
    } else {
      EXPECT_TRUE(fileExists(path)) << "in no print file, and gone";
    }
  }
  EXPECT_GE(placed.size(), 1u);
  EXPECT_LT(placed.size(), paths.size());

  const RunResult rest = run(dir / "rest.jsonl");
  EXPECT_EQ(rest.exitCode, 0) << rest.err;
  const auto counts = mailpieceCounts(printFilesIn(dir / "pf"));
  for (const std::string& path : paths) {
    EXPECT_EQ(counts.contains(path) ? counts.at(path) : 0, 1) << path;
    EXPECT_FALSE(fileExists(path)) << path;
  }
}

}  // namespace
}  // namespace bp::test
