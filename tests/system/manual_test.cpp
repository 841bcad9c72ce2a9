// The manual page: man renders it without a warning, and it says what the
// user's guide (the README and the chapters of doc/) and the program's --help
// say: every option, every argument, every table row (options, batch
// statuses, printing failures) with the guide's own words, and the same exit
// codes with the same meanings. Every option of the program's table of
// options is in all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/option_table.h"
#include "common/app_runner.h"
#include "system/guide_files.h"
#include "system/manual_sources.h"

namespace bp::test {
namespace {

const std::string kManualPath = BP_SOURCE_DIR "/doc/BillPrintZENLOR.1";

std::string manual() { return readFile(kManualPath); }
// The README and the guide's chapters, one text in reading order.
std::string readme() {
  std::string text;
  for (const GuideFile& file : guideFiles(false)) text += file.text + "\n";
  return text;
}

// The manual page's tagged paragraphs with this tag.
std::vector<ManualParagraph> taggedAs(const std::string& tag) {
  std::vector<ManualParagraph> found;
  for (const ManualParagraph& paragraph : manualParagraphs(manual()))
    if (paragraph.tag == tag) found.push_back(paragraph);
  return found;
}

// The long options the guide's option tables name.
std::set<std::string> readmeOptions() {
  std::string names;
  for (const ReadmeEntry& row : readmeTableRows(readme(), "Option")) names += row.name + " ";
  const std::vector<std::string> options = longOptionsIn(names);
  return {options.begin(), options.end()};
}

// The long options that tag the paragraphs of the manual's option sections.
std::set<std::string> manualOptions() {
  std::string tags;
  for (const ManualParagraph& paragraph : manualParagraphs(manual()))
    if (paragraph.section == "OPTIONS" || paragraph.section == "BATCH MODE") tags += paragraph.tag + " ";
  const std::vector<std::string> options = longOptionsIn(tags);
  return {options.begin(), options.end()};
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

TEST(ManualPage, NamesEveryOptionOfTheHelpAsTheGuidesTablesDo) {
  TempDir dir;
  const RunResult help = runApp({"--help"}, headlessEnvironment(dir));
  ASSERT_EQ(help.exitCode, 0);
  const std::vector<std::string> options = longOptionsIn(help.out);
  ASSERT_GE(options.size(), 14u) << help.out;
  const std::set<std::string> guideSet = readmeOptions(), manualSet = manualOptions();
  for (const std::string& option : options) {
    EXPECT_TRUE(guideSet.count(option)) << option << " is in no option table of the guide";
    EXPECT_TRUE(manualSet.count(option)) << option << " tags no paragraph of the manual's options";
  }
}

// The table the program reads its options with: each option there is in
// --help (with its value, on a line of its own unless the text around the
// options names it), in an option table of the guide and in the manual's
// options, and what it needs is an option of the table.
TEST(ManualPage, NamesEveryOptionOfTheProgramsTable) {
  TempDir dir;
  const RunResult help = runApp({"--help"}, headlessEnvironment(dir));
  ASSERT_EQ(help.exitCode, 0);
  const std::vector<std::string> inHelp = longOptionsIn(help.out);
  const std::set<std::string> helpSet(inHelp.begin(), inHelp.end()), guideSet = readmeOptions(),
                                                                     manualSet = manualOptions();
  ASSERT_GE(app::options().size(), 14u);
  for (const app::Option& option : app::options()) {
    const std::string name(option.name);
    EXPECT_TRUE(helpSet.count(name)) << name << " is not in --help";
    EXPECT_TRUE(guideSet.count(name)) << name << " is in no option table of the guide";
    EXPECT_TRUE(manualSet.count(name)) << name << " tags no paragraph of the manual's options";
    EXPECT_EQ(option.value.empty(), !option.takesValue()) << name << ": a value in --help is a value taken";
    if (option.part != app::HelpPart::kNone) {
      const std::string entry = name + (option.value.empty() ? "" : " " + std::string(option.value));
      EXPECT_TRUE(help.out.find("\n  " + entry) != std::string::npos || help.out.find(", " + entry) != std::string::npos)
          << entry << " begins no entry of --help";
    }
    for (const std::string_view need : option.needs)
      EXPECT_TRUE(need.empty() || app::findOption(need)) << name << " needs " << need << ", no option of the table";
  }
}

TEST(ManualPage, SaysWhatTheGuidesTablesAndArgumentsSay) {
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
    EXPECT_TRUE(saysAll(paragraphs, entry.texts)) << entry.name << ": the manual says\n  " << paragraphs.front().body
                                                  << "\nthe guide\n  " << ::testing::PrintToString(entry.texts);
  }
}

TEST(ManualPage, ExitStatusAsInTheGuide) {
  std::vector<std::pair<std::string, std::string>> manualCodes;
  for (const ManualParagraph& paragraph : manualParagraphs(manual())) {
    if (paragraph.section != "EXIT STATUS" || paragraph.tag.empty()) continue;
    std::string meaning = paragraph.body;
    if (!meaning.empty() && meaning.back() == '.') meaning.pop_back();
    manualCodes.emplace_back(paragraph.tag, meaning);
  }
  const std::vector<std::pair<std::string, std::string>> guideCodes = readmeExitCodes(readme());
  EXPECT_EQ(guideCodes.size(), 6u) << "0, 1 and 2 of the single job and of the batch mode";
  EXPECT_EQ(manualCodes, guideCodes);
}

}  // namespace
}  // namespace bp::test
