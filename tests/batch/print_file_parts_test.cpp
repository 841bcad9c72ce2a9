// The parts of a print-file run that need no document: the manifest's rows as
// RFC 4180 writes them, the order for the post, the names of print files and
// their reservations, and a print file's report line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "batch/mailpiece_order.h"
#include "batch/manifest.h"
#include "batch/outcome.h"
#include "batch/print_file_names.h"
#include "batch/print_file_outcome.h"
#include "batch/run_report.h"
#include "common/temp_dir.h"
#include "data/data_file.h"
#include "text/codec.h"

namespace bp::batch {
namespace {

using test::TempDir;

TEST(Manifest, QuotesOnlyWhatRfc4180AsksAndWritesUtf8) {
  EXPECT_EQ(manifestHeader(), "sequence,data file,kind,account,postcode,recipient,first page,pages,sheets\r\n");
  struct Case {
    std::string field, written;
  };
  const Case cases[] = {{"plain", "plain"},
                        {"a,b", "\"a,b\""},
                        {"say \"hi\"", "\"say \"\"hi\"\"\""},
                        {"two\nlines", "\"two\nlines\""},
                        {"cr\r", "\"cr\r\""},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(csvField(c.field), c.written) << c.field;
  ManifestRow row{
      7, "bills/a,1.txt", "statement", "ZL0001", "200120", text::toGb(std::string_view("张三丰先生  收")), 13, 2, 2};
  EXPECT_EQ(manifestRow(row), "7,\"bills/a,1.txt\",statement,ZL0001,200120,张三丰先生  收,13,2,2\r\n");
}

TEST(MailpieceOrder, PostcodeThenSheetsThenListOrderAndNoMailingBlockLast) {
  std::vector<SortKey> keys = {
      {0, false, "", 1},  // a certificate
      {1, true, "200120", 3},  {2, true, "100001", 2},
      {3, true, "200120", 1},  {4, true, "200120", 3},  // as 1, later in the list
      {5, false, "999999", 1},                          // no mailing block: its postcode does not count
      {6, true, "", 1},                                 // a mailing block without a postcode: first
  };
  sortForThePost(keys);
  std::vector<std::size_t> places;
  for (const SortKey& key : keys) places.push_back(key.place);
  EXPECT_EQ(places, (std::vector<std::size_t>{6, 2, 3, 1, 4, 0, 5}));
  const SortKey back = decodeSortKey(encodeSortKey({9, true, "200120", 4}));
  EXPECT_EQ(back.place, 9u);
  EXPECT_TRUE(back.mailingBlock);
  EXPECT_EQ(back.postcode, "200120");
  EXPECT_EQ(back.sheets, 4);
  EXPECT_FALSE(decodeSortKey("not a key").mailingBlock);
}

TEST(PrintFileNames, StartShardAndNumberAndNeverANameTakenOrPlaced) {
  TempDir dir;
  std::tm start{};
  start.tm_year = 108, start.tm_mon = 5, start.tm_mday = 30, start.tm_hour = 14, start.tm_min = 30;
  start.tm_isdst = -1;
  const std::time_t when = std::mktime(&start);
  EXPECT_EQ(printFileName(when, 0, 1), "20080630-143000-s0-0001");
  EXPECT_EQ(printFileName(when, 3, 12345), "20080630-143000-s3-12345");

  PrintFileNames first(dir.path(), when, 2), second(dir.path(), when, 2);
  const PrintFileName a = first.next();
  EXPECT_EQ(a.name, "20080630-143000-s2-0001");
  EXPECT_EQ(a.pdf, dir / "20080630-143000-s2-0001.pdf");
  EXPECT_EQ(a.manifest, dir / "20080630-143000-s2-0001.csv");
  // A run started in the same second skips the number the first holds...
  const PrintFileName b = second.next();
  EXPECT_EQ(b.number, 2);
  // ...and the one whose files are in place once its reservation went.
  std::FILE* placed = std::fopen((dir / "20080630-143000-s2-0003.csv").c_str(), "w");
  std::fclose(placed);
  EXPECT_EQ(first.next().number, 4);
  PrintFileNames::release(a);
  EXPECT_FALSE(std::filesystem::exists(a.reservation));
}

void touch(const std::string& path, const std::string& bytes = "") {
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fputs(bytes.c_str(), file);
  std::fclose(file);
}

// A killed run's print file NAME: its reservation listing `files`, recorded
// or not, and those of its files that were placed.
PrintFileName leftBehind(const TempDir& dir, const std::string& name, const std::vector<std::string>& files,
                         bool recorded, bool pdf, bool manifest) {
  PrintFileName left;
  left.name = name;
  left.reservation = dir / ("." + name + ".reserved");
  touch(left.reservation);
  std::vector<ReservedFile> listed;
  for (const std::string& file : files) listed.push_back({file, *data::identityOf(file)});
  EXPECT_TRUE(listInReservation(left, listed));
  if (recorded) EXPECT_TRUE(markRecorded(left));
  if (pdf) touch(dir / (name + ".pdf"), "%PDF");
  if (manifest) touch(dir / (name + ".csv"), "sequence\r\n");
  return left;
}

TEST(PrintFileNames, TheSweepSettlesWhatAKilledRunLeftAndNothingOfARunThatLives) {
  TempDir dir, data;
  const std::time_t when = 1214807400;
  PrintFileNames living(dir.path(), when, 0);
  const PrintFileName held = living.next();  // locked while this run lives
  for (const char* name : {"a", "b", "c", "d", "e"}) touch(data / name, name);
  // Killed between placing the manifest and the PDF; after placing both,
  // before the lines were on the disk; and after, with one data file deleted,
  // one still there, one since replaced by another file.
  leftBehind(dir, "lone", {data / "a"}, false, false, true);
  leftBehind(dir, "unrecorded", {data / "b"}, false, true, true);
  leftBehind(dir, "recorded", {data / "c", data / "d", data / "e"}, true, true, true);
  std::remove((data / "c").c_str());
  std::remove((data / "e").c_str());
  touch(data / "e", "a new file of the next period");
  const std::vector<std::string> told = PrintFileNames(dir.path(), when, 1).sweep();
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(held.reservation));
  for (const char* gone :
       {".lone.reserved", "lone.csv", ".unrecorded.reserved", "unrecorded.pdf", "unrecorded.csv", ".recorded.reserved"})
    EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
  EXPECT_TRUE(std::filesystem::exists(dir / "recorded.pdf"));
  EXPECT_TRUE(std::filesystem::exists(dir / "recorded.csv"));
  EXPECT_TRUE(std::filesystem::exists(data / "a"));
  EXPECT_TRUE(std::filesystem::exists(data / "b")) << "made again by the next run";
  EXPECT_FALSE(std::filesystem::exists(data / "d")) << "in a recorded print file";
  EXPECT_TRUE(std::filesystem::exists(data / "e")) << "another file now";
}

TEST(PrintFileReport, MailpieceAndPrintFileLines) {
  Outcome piece;
  piece.status = Status::InPrintFile;
  piece.kind = "1";
  piece.pages = 2;
  piece.output = "pf/N.pdf";
  piece.sequence = 3;
  EXPECT_EQ(reportLine("a.txt", piece, 5),
            "{\"path\": \"a.txt\", \"status\": \"in-print-file\", \"kind\": \"1\", \"pages\": 2, \"output\": "
            "\"pf/N.pdf\", \"sequence\": 3, \"error\": null, \"ms\": 5}");
  EXPECT_EQ(decodeOutcome(encodeOutcome(piece)).sequence, 3);
  PrintFileOutcome file{"pf/N.pdf", "pf/N.csv", true, 2, 5, 5, "ab12", "shop", 17, "", 40};
  EXPECT_EQ(printFileLine(file),
            "{\"print_file\": \"pf/N.pdf\", \"manifest\": \"pf/N.csv\", \"mailpieces\": 2, \"pages\": 5, \"sheets\": "
            "5, \"sha256\": \"ab12\", \"printer\": \"shop\", \"job\": 17, \"error\": null, \"ms\": 40}");
  const PrintFileOutcome back = decodePrintFileOutcome(encodePrintFileOutcome(file));
  EXPECT_EQ(back.sha256, "ab12");
  EXPECT_EQ(back.job, 17);
  EXPECT_TRUE(back.placed);
  EXPECT_FALSE(decodePrintFileOutcome("broken").error.empty());
}

}  // namespace
}  // namespace bp::batch
