// The manual page and the README read for what they tell, with their markup
// taken out: the manual page's paragraphs by section (a .TP paragraph with its
// tag), the README's tables, its argument list and its exit code sentences.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace bp::test {

// One paragraph of the manual page as plain text; `tag` is empty but for a
// tagged paragraph (.TP).
struct ManualParagraph {
  std::string section;  // the .SH heading it stands under
  std::string tag;
  std::string body;
};

// The paragraphs of a manual page in the man macros' roff, in order.
std::vector<ManualParagraph> manualParagraphs(const std::string& roff);

// One row of a README table, or one entry of its argument list: the name (the
// first cell) and what the other cells say about it, as plain text.
struct ReadmeEntry {
  std::string name;
  std::vector<std::string> texts;
};

// The rows of every README table whose first column is headed `heading`.
std::vector<ReadmeEntry> readmeTableRows(const std::string& markdown, const std::string& heading);

// The entries of the README's lists of the form "- `NAME`: text".
std::vector<ReadmeEntry> readmeListEntries(const std::string& markdown);

// The codes and their meanings of every "Exit codes:" sentence, in order.
std::vector<std::pair<std::string, std::string>> readmeExitCodes(const std::string& markdown);

// Every long option ("--name") named in a text, in order.
std::vector<std::string> longOptionsIn(const std::string& text);

}  // namespace bp::test
