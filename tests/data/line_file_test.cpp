// Loading the line list from real files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/failure.h"
#include "data/line_list.h"
#include "data/records.h"
#include "temp_folder.h"

namespace bp::data {
namespace {

using testing_support::TempFolder;

std::vector<std::string> linesOf(const LineList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.line(i));
  return lines;
}

std::string loadFailure(const std::string& path) {
  LineList list;
  try {
    list.loadFromFile(path);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

struct FileCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LoadFile : public testing::TestWithParam<FileCase> {
 protected:
  TempFolder folder_;
};

TEST_P(LoadFile, GivesTheLinesOfTheFile) {
  LineList list;
  list.loadFromFile(folder_.write("bill.txt", GetParam().bytes));
  EXPECT_EQ(linesOf(list), GetParam().lines);
}

const std::string kLong(5000, 'x');

INSTANTIATE_TEST_SUITE_P(Files, LoadFile,
                         testing::Values(FileCase{"CrLf", "1\r\n0\r\n20080401\r\n", {"1", "0", "20080401"}},
                                         FileCase{"Lf", "1\n0\n20080401\n", {"1", "0", "20080401"}},
                                         FileCase{"Cr", "1\r0\r20080401", {"1", "0", "20080401"}},
                                         FileCase{"NulInside",
                                                  std::string("1\r\n0\r\n20\0"
                                                              "080401\r\nmore\r\n",
                                                              21),
                                                  {"1", "0", "20"}},
                                         FileCase{
                                             "LongLine", "1\r\n" + kLong + "\r\n3", {"1", std::string(4096, 'x'), "3"}},
                                         FileCase{"Empty", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Line ends that straddle the reads of a long file: one of the three offsets
// puts a CR and its LF into different reads, whatever the read size.
TEST(LoadFileAcrossReads, CrLfPairsStayOneLineEnd) {
  TempFolder folder;
  for (int offset = 0; offset < 3; ++offset) {
    std::string bytes(static_cast<std::size_t>(offset), 'x');
    for (int i = 0; i < 60000; ++i) bytes += "a\r\n";
    LineList list;
    list.loadFromFile(folder.write("long.txt", bytes));
    ASSERT_EQ(list.count(), 60000) << "offset " << offset;
    EXPECT_EQ(list.line(0), std::string(static_cast<std::size_t>(offset), 'x') + "a");
    for (int i = 1; i < list.count(); ++i) ASSERT_EQ(list.line(i), "a") << "line " << i << ", offset " << offset;
  }
}

TEST(LoadFileFailure, MissingFileEmptyPathAndFolder) {
  TempFolder folder;
  const std::string missing = (folder.path() / "none.txt").string();
  EXPECT_EQ(loadFailure(missing), "Cannot open file " + missing);
  EXPECT_EQ(loadFailure(""), "Cannot open file ");
  EXPECT_EQ(loadFailure(folder.path().string()), "Cannot open file " + folder.path().string());
}

TEST(LoadFileFailure, NoReadAccess) {
  // root reads a file whatever its mode bits say, so the case cannot be made there.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: mode 000 does not stop reading";
  TempFolder folder;
  const std::string path = folder.write("locked.txt", "1\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  EXPECT_EQ(loadFailure(path), "Cannot open file " + path);
}

TEST(LoadFileFailure, FailedLoadKeepsTheOldLines) {
  TempFolder folder;
  LineList list;
  list.loadFromFile(folder.write("a.txt", "A\r\nB"));
  EXPECT_THROW(list.loadFromFile((folder.path() / "none.txt").string()), Failure);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"A", "B"}));
}

// Code page 936 text whose second bytes equal the letter used as the quote:
// 換 = 93 51 ("Q"), 決 = 9B 51, 歲 = 9A 71 ("q").
TEST(LoadFileGbText, TrailBytesEqualToQuoteLetterSurvive) {
  TempFolder folder;
  const std::string huan = "\x93\x51", jue = "\x9B\x51", sui = "\x9A\x71";
  const std::string header = "q1q,q" + huan + sui + "q,qQ" + jue + "q";
  const std::string holding = "q2q,q" + jue + "Qq,q" + sui + "q";
  LineList list;
  list.loadFromFile(folder.write("gb.txt", "1\r\n0\r\n20080401\r\n20080630\r\n" + header + "\r\n" + holding + "\r\n"));
  ASSERT_EQ(list.count(), 6);
  ASSERT_EQ(list.line(4), header);

  std::vector<std::string> values;
  splitHeader(list.line(4), ",", "q", [&](const HeaderValue& v) { values.push_back(v.value); });
  // Quote letters go in either case where a character starts; the last field keeps them.
  EXPECT_EQ(values, (std::vector<std::string>{"1", huan + sui, "Q" + jue}));

  RecordTable table("mdtTemp2");
  splitRow(list.line(5), ",", "q", table);
  EXPECT_EQ(table.cell(0, 1), "2");
  EXPECT_EQ(table.cell(0, 2), jue);
  EXPECT_EQ(table.cell(0, 3), sui);
}

}  // namespace
}  // namespace bp::data
