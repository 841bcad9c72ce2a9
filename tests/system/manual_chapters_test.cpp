// The manual's shape: the README is a front page of at most 250 lines, every
// section of the manual as it was in one file has its home in a chapter of
// the user's guide (or in HACKING.md), every chapter is in the guide's index,
// every relative link points at a file that exists, and the README's pictures
// are those the script makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "common/app_runner.h"
#include "system/guide_files.h"

namespace bp::test {
namespace {

const std::string kSource = BP_SOURCE_DIR;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The headings of a Markdown file ("## Title" gives "Title"), outside fenced blocks.
std::vector<std::string> headingsOf(const std::string& markdown) {
  std::vector<std::string> headings;
  static const std::regex kHeading("^#+ (.*)$");
  bool fenced = false;
  for (const std::string& line : linesOf(markdown)) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    std::smatch match;
    if (!fenced && std::regex_match(line, match, kHeading)) headings.push_back(match[1]);
  }
  return headings;
}

TEST(ManualChapters, TheReadmeIsAFrontPageOfAtMost250Lines) {
  const std::vector<std::string> lines = linesOf(readFile(kSource + "/README.md"));
  EXPECT_LE(lines.size(), 250u);
  // Its first two commands are the ones CI runs.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "    scripts/setup && scripts/render-samples");
  EXPECT_EQ(lines[3], "    scripts/test");
}

// Every section title of the manual as it was one README, and where it is
// now: the file, and the title there when it was renamed.
struct Home {
  const char* oldTitle;
  const char* file;
  const char* title = "";  // empty: the same
};

const Home kHomes[] = {
    {"BillPrintZENLOR", "README.md"},
    {"Install", "doc/install.md"},
    {"Calling the program", "doc/calling.md"},
    {"Long values", "doc/calling.md"},
    {"Period-end runs: the batch mode", "doc/batch.md"},
    {"Signed documents", "doc/signing.md"},
    {"How to make a test key", "doc/signing.md"},
    {"How to verify", "doc/signing.md"},
    {"Archive and delivery", "doc/archive-and-encryption.md"},
    {"How to check the files", "doc/archive-and-encryption.md"},
    {"Mailing statements", "doc/mailing.md"},
    {"Trying it with a local Postfix", "doc/mailing.md"},
    {"How to check a message", "doc/mailing.md"},
    {"Accessible documents", "doc/accessibility.md"},
    {"How to check a file", "doc/accessibility.md"},
    {"Printing for real", "doc/printing.md"},
    {"Previewing", "doc/printing.md"},
    {"Performance", "doc/performance.md"},
    {"Batch runs", "doc/performance.md"},
    {"Signed batch runs", "doc/performance.md"},
    {"Archival and encrypted batch runs", "doc/performance.md"},
    {"Tagged batch runs", "doc/performance.md"},
    {"What is made once", "doc/performance.md"},
    {"Mailed batch runs", "doc/performance.md"},
    {"Reliability", "doc/reliability.md"},
    {"Architecture", "HACKING.md", "Architecture and the layering rule"},
};

TEST(ManualChapters, EverySectionOfTheOneFileManualHasItsChapter) {
  for (const Home& home : kHomes) {
    SCOPED_TRACE(home.oldTitle);
    const std::string path = kSource + "/" + home.file;
    ASSERT_TRUE(fileExists(path)) << home.file << " does not exist";
    const std::string title = home.title[0] ? home.title : home.oldTitle;
    const std::vector<std::string> headings = headingsOf(readFile(path));
    EXPECT_NE(std::find(headings.begin(), headings.end(), title), headings.end())
        << home.file << " has no heading \"" << title << "\"";
  }
}

// Each chapter is in the guide's index, and the README links to each.
TEST(ManualChapters, EveryChapterIsInTheIndexAndTheReadme) {
  const std::vector<std::string> indexed = indexedChapters();
  ASSERT_GE(indexed.size(), 10u);
  std::vector<std::string> fromReadme;
  for (const std::string& link : relativeLinks(readFile(kSource + "/README.md")))
    fromReadme.push_back(link.substr(0, link.find('#')));
  EXPECT_NE(std::find(fromReadme.begin(), fromReadme.end(), "doc/index.md"), fromReadme.end());
  for (const std::string& file : filesIn(kSource + "/doc")) {
    if (!file.ends_with(".md") || file == "index.md") continue;
    const std::string chapter = "doc/" + file;
    EXPECT_NE(std::find(indexed.begin(), indexed.end(), chapter), indexed.end()) << chapter << " is not in the index";
    EXPECT_NE(std::find(fromReadme.begin(), fromReadme.end(), chapter), fromReadme.end())
        << "the README does not link to " << chapter;
  }
  for (const std::string& chapter : indexed)
    EXPECT_NE(std::find(fromReadme.begin(), fromReadme.end(), chapter), fromReadme.end())
        << "the README does not link to " << chapter;
}

// How a heading's link anchor is spelled ("## How to check the files" gives
// "how-to-check-the-files"): lower case, blanks as hyphens, punctuation out.
std::string anchorOf(const std::string& heading) {
  std::string anchor;
  for (const char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || std::isalnum(byte) || c == '-' || c == '_')
      anchor += static_cast<char>(std::tolower(byte));
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

TEST(ManualChapters, EveryRelativeLinkPointsAtAFileThatExists) {
  std::size_t links = 0;
  for (const GuideFile& file : guideFiles(true)) {
    const std::filesystem::path folder = std::filesystem::path(file.name).parent_path();
    for (const std::string& link : relativeLinks(file.text)) {
      SCOPED_TRACE(file.name + ": " + link);
      ++links;
      const std::string target = link.substr(0, link.find('#'));
      const std::string anchor = link.find('#') == std::string::npos ? "" : link.substr(link.find('#') + 1);
      const std::string path = target.empty() ? file.name : (folder / target).lexically_normal().string();
      ASSERT_TRUE(fileExists(kSource + "/" + path)) << "no file " << path;
      if (anchor.empty()) continue;
      std::vector<std::string> anchors;
      for (const std::string& heading : headingsOf(readFile(kSource + "/" + path)))
        anchors.push_back(anchorOf(heading));
      EXPECT_NE(std::find(anchors.begin(), anchors.end(), anchor), anchors.end())
          << "no heading of " << path << " is #" << anchor;
    }
  }
  EXPECT_GE(links, 30u);
}

// The links the test reads are the links there are.
TEST(ManualChapters, RelativeLinksAreReadOutsideCode) {
  EXPECT_EQ(relativeLinks("See [a](a.md), ![b](images/b.png) and [c](https://c.example/).\n"
                          "`[d](d.md)`\n\n    [e](e.md)\n\n```\n[f](f.md)\n```\n[g](g.md#h)\n"),
            (std::vector<std::string>{"a.md", "images/b.png", "g.md#h"}));
}

// doc/images/make, run on this build, makes the very pictures the README shows.
TEST(ManualChapters, ThePicturesAreThoseTheScriptMakes) {
  TempDir dir;
  const RunResult run = runProgram({kSource + "/doc/images/make", dir.path()}, {{"BUILD_DIR", BP_BINARY_DIR}}, 120);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> made = filesIn(dir.path());
  EXPECT_EQ(made, (std::vector<std::string>{"certificate.png", "confirmation.png", "statement.png"}));
  const std::string readme = readFile(kSource + "/README.md");
  for (const std::string& picture : made) {
    SCOPED_TRACE(picture);
    EXPECT_NE(readme.find("(doc/images/" + picture + ")"), std::string::npos) << "the README does not show it";
    EXPECT_TRUE(readFile(dir / picture) == readFile(kSource + "/doc/images/" + picture))
        << "doc/images/" << picture << " is not what doc/images/make draws now: run doc/images/make";
  }
}

}  // namespace
}  // namespace bp::test
