// The manual page: man renders it without a warning, and it says what the
// README and the program's --help say: every option, every argument, every
// table row (options, batch statuses, printing failures) with the README's own
// words, and the same exit codes with the same meanings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/app_runner.h"
#include "system/manual_sources.h"

namespace bp::test {
namespace {

const std::string kManualPath = BP_SOURCE_DIR "/doc/BillPrintZENLOR.1";

std::string manual() { return readFile(kManualPath); }
std::string readme() { return readFile(BP_SOURCE_DIR "/README.md"); }

// The manual page's tagged paragraphs with this tag.
std::vector<ManualParagraph> taggedAs(const std::string& tag) {
  std::vector<ManualParagraph> found;
  for (const ManualParagraph& paragraph : manualParagraphs(manual()))
    if (paragraph.tag == tag) found.push_back(paragraph);
  return found;
}

// True when one of the paragraphs says every one of the texts.
bool saysAll(const std::vector<ManualParagraph>& paragraphs, const std::vector<std::string>& texts) {
  return std::any_of(paragraphs.begin(), paragraphs.end(), [&](const ManualParagraph& paragraph) {
    return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return text == "–" || paragraph.body.find(text) != std::string::npos;
    });
  });
}

TEST(ManualPage, RendersWithoutWarningInUtf8AndAscii) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    const RunResult run = runProgram({"man", "--warnings", "-l", kManualPath},
                                     {{"LC_ALL", locale}, {"MANWIDTH", "80"}, {"MANPAGER", "cat"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("EXIT STATUS"), std::string::npos);
    EXPECT_NE(run.out.find("--delimiter-setting"), std::string::npos);
  }
}

TEST(ManualPage, NamesEveryOptionOfTheHelpAsTheReadmeTablesDo) {
  TempDir dir;
  const RunResult help = runApp({"--help"}, headlessEnvironment(dir));
  ASSERT_EQ(help.exitCode, 0);
  const std::vector<std::string> options = longOptionsIn(help.out);
  ASSERT_GE(options.size(), 14u) << help.out;
  std::string readmeOptions;
  for (const ReadmeEntry& row : readmeTableRows(readme(), "Option")) readmeOptions += row.name + " ";
  std::string manualOptions;
  for (const ManualParagraph& paragraph : manualParagraphs(manual()))
    if (paragraph.section == "OPTIONS" || paragraph.section == "BATCH MODE") manualOptions += paragraph.tag + " ";
  const std::vector<std::string> inReadme = longOptionsIn(readmeOptions), inManual = longOptionsIn(manualOptions);
  const std::set<std::string> readmeSet(inReadme.begin(), inReadme.end()), manualSet(inManual.begin(), inManual.end());
  for (const std::string& option : options) {
    EXPECT_TRUE(readmeSet.count(option)) << option << " is in no option table of the README";
    EXPECT_TRUE(manualSet.count(option)) << option << " tags no paragraph of the manual's options";
  }
}

TEST(ManualPage, SaysWhatTheReadmeTablesAndArgumentsSay) {
  std::vector<ReadmeEntry> entries = readmeListEntries(readme());
  EXPECT_EQ(entries.size(), 3u) << "DATAFILE, DELIMITER-SETTING, QUOTE-SETTING";
  for (const char* heading : {"Option", "Status", "Message"}) {
    const std::vector<ReadmeEntry> rows = readmeTableRows(readme(), heading);
    EXPECT_GE(rows.size(), 5u) << heading;
    entries.insert(entries.end(), rows.begin(), rows.end());
  }
  for (const ReadmeEntry& entry : entries) {
    const std::vector<ManualParagraph> paragraphs = taggedAs(entry.name);
    EXPECT_FALSE(paragraphs.empty()) << "no paragraph of the manual is tagged " << entry.name;
    if (paragraphs.empty()) continue;
    EXPECT_TRUE(saysAll(paragraphs, entry.texts))
        << entry.name << ": the manual says\n  " << paragraphs.front().body << "\nthe README\n  "
        << ::testing::PrintToString(entry.texts);
  }
}

TEST(ManualPage, ExitStatusAsInTheReadme) {
  std::vector<std::pair<std::string, std::string>> manualCodes;
  for (const ManualParagraph& paragraph : manualParagraphs(manual())) {
    if (paragraph.section != "EXIT STATUS" || paragraph.tag.empty()) continue;
    std::string meaning = paragraph.body;
    if (!meaning.empty() && meaning.back() == '.') meaning.pop_back();
    manualCodes.emplace_back(paragraph.tag, meaning);
  }
  const std::vector<std::pair<std::string, std::string>> readmeCodes = readmeExitCodes(readme());
  EXPECT_EQ(readmeCodes.size(), 6u) << "0, 1 and 2 of the single job and of the batch mode";
  EXPECT_EQ(manualCodes, readmeCodes);
}

}  // namespace
}  // namespace bp::test
