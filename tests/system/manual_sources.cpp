#include "system/manual_sources.h"

#include <map>
#include <regex>
#include <sstream>
#include <string_view>

namespace bp::test {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks as one space, none at the ends.
std::string collapsed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// --- roff -----------------------------------------------------------------

const std::map<std::string, std::string> kSpecialCharacters = {
    {"aq", "'"}, {"dq", "\""}, {"lq", "\""}, {"rq", "\""}, {"em", "—"}};

// Text with the escapes the page uses turned into the characters they stand
// for; font changes are dropped.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == '-') {
      out += '-';
    } else if (c == 'e') {
      out += '\\';
    } else if (c == ' ') {
      out += ' ';
    } else if (c == 'f') {
      ++i;  // a one-letter font name
    } else if (c == '(' && i + 2 < text.size()) {
      const std::string name(text.substr(i + 1, 2));
      const auto special = kSpecialCharacters.find(name);
      out += special == kSpecialCharacters.end() ? "\\(" + name : special->second;
      i += 2;
    } else if (c != '&' && c != '%') {
      out += '\\';
      out += c;
    }
  }
  return out;
}

// A macro's arguments: words, or text in double quotes ("" stands for one).
std::vector<std::string> macroArguments(std::string_view rest) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) return arguments;
    std::string argument;
    if (rest[i] == '"') {
      for (++i; i < rest.size(); ++i) {
        if (rest[i] != '"') {
          argument += rest[i];
        } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
          argument += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < rest.size() && rest[i] != ' ') argument += rest[i++];
    }
    arguments.push_back(argument);
  }
}

// The text a font macro sets: .B and .I join their arguments with spaces, the
// alternating ones (.BR, .IR, ...) without.
std::string fontMacroText(const std::string& macro, const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty() && macro.size() == 1) text += ' ';
    text += unescaped(argument);
  }
  return text;
}

bool isFontMacro(const std::string& macro) {
  static const char* const kMacros[] = {"B", "I", "BR", "BI", "IB", "IR", "RB", "RI"};
  for (const char* known : kMacros)
    if (macro == known) return true;
  return false;
}

// --- markdown ---------------------------------------------------------------

// A README text without its markup: no backticks, "\|" as "|", and a text
// wholly in double quotes without them.
std::string plainMarkdown(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') continue;
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '|') continue;
    out += text[i];
  }
  out = collapsed(out);
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  return out;
}

// The cells of a table line, split at the bars that are not escaped.
std::vector<std::string> tableCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|' && line[i - 1] != '\\') {
      cells.push_back(plainMarkdown(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// The README's paragraphs, each one line.
std::vector<std::string> paragraphsOf(const std::string& markdown) {
  std::vector<std::string> paragraphs{""};
  for (const std::string& line : linesOf(markdown)) {
    if (collapsed(line).empty()) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else {
      paragraphs.back() += " " + line;
    }
  }
  return paragraphs;
}

}  // namespace

std::vector<ManualParagraph> manualParagraphs(const std::string& roff) {
  std::vector<ManualParagraph> paragraphs;
  ManualParagraph current;
  enum { kText, kTag, kSkip } state = kText;
  const auto flush = [&] {
    current.tag = collapsed(current.tag);
    current.body = collapsed(current.body);
    if (!current.tag.empty() || !current.body.empty()) paragraphs.push_back(current);
    current.tag.clear();
    current.body.clear();
  };
  const auto add = [&](const std::string& text) {
    if (state == kTag) {
      current.tag = text;
      state = kText;
    } else {
      current.body += " " + text;
    }
  };
  for (const std::string& line : linesOf(roff)) {
    if (state == kSkip) {
      if (line.rfind(".\\}", 0) == 0) state = kText;
      continue;
    }
    if (line.empty() || (line[0] != '.' && line[0] != '\'')) {
      add(unescaped(line));
      continue;
    }
    const std::size_t space = line.find(' ');
    const std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (isFontMacro(macro)) {
      add(fontMacroText(macro, macroArguments(rest)));
    } else if (macro == "SH" || macro == "SS" || macro == "TH") {
      flush();
      if (macro != "SS") current.section = fontMacroText("B", macroArguments(rest));
    } else if (macro == "TP") {
      flush();
      state = kTag;
    } else if (macro == "PP" || macro == "P" || macro == "LP" || macro == "IP") {
      flush();
    } else if ((macro == "ie" || macro == "el") && rest.find("\\{") != std::string::npos) {
      state = kSkip;  // the page's string definitions
    }
    // Comments and requests that set no text (.br, .RS, .EX, ...) add nothing.
  }
  flush();
  return paragraphs;
}

std::vector<ReadmeEntry> readmeTableRows(const std::string& markdown, const std::string& heading) {
  std::vector<ReadmeEntry> rows;
  bool inTable = false;  // a table with that heading
  bool headerLine = true;
  for (const std::string& line : linesOf(markdown)) {
    if (line.rfind("|", 0) != 0) {
      headerLine = true;
      inTable = false;
      continue;
    }
    std::vector<std::string> cells = tableCells(line);
    if (headerLine) {
      inTable = !cells.empty() && cells[0] == heading;
      headerLine = false;
      continue;
    }
    if (!inTable || cells.empty() || cells[0].rfind("---", 0) == 0) continue;
    ReadmeEntry row{cells[0], {}};
    row.texts.assign(cells.begin() + 1, cells.end());
    rows.push_back(row);
  }
  return rows;
}

std::vector<ReadmeEntry> readmeListEntries(const std::string& markdown) {
  std::vector<ReadmeEntry> entries;
  static const std::regex kEntry(R"(^ - `([^`]+)`: (.*)$)");
  for (const std::string& paragraph : paragraphsOf(markdown)) {
    // A list is one paragraph; its entries begin with " - " after the join.
    std::size_t start = paragraph.rfind(" - ", 0) == 0 ? 0 : std::string::npos;
    while (start != std::string::npos) {
      std::size_t next = paragraph.find(" - `", start + 3);
      std::smatch match;
      const std::string entry = paragraph.substr(start, next == std::string::npos ? next : next - start);
      if (std::regex_match(entry, match, kEntry)) entries.push_back({match[1], {plainMarkdown(match[2])}});
      start = next;
    }
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> readmeExitCodes(const std::string& markdown) {
  std::vector<std::pair<std::string, std::string>> codes;
  static const std::regex kCode("`([0-9]+)` ");
  for (const std::string& paragraph : paragraphsOf(markdown)) {
    const std::size_t at = paragraph.find("Exit codes:");
    if (at == std::string::npos) continue;
    std::string sentence = collapsed(paragraph.substr(at));
    // The sentence ends at the first full stop after its last code.
    std::size_t lastCode = 0;
    for (std::sregex_iterator it(sentence.begin(), sentence.end(), kCode), end; it != end; ++it)
      lastCode = static_cast<std::size_t>(it->position());
    const std::size_t stop = sentence.find('.', lastCode);
    sentence = sentence.substr(0, stop);
    std::vector<std::pair<std::string, std::size_t>> marks;  // code, where its meaning begins
    std::vector<std::size_t> starts;
    for (std::sregex_iterator it(sentence.begin(), sentence.end(), kCode), end; it != end; ++it) {
      marks.emplace_back((*it)[1], static_cast<std::size_t>(it->position() + it->length()));
      starts.push_back(static_cast<std::size_t>(it->position()));
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const std::size_t end = i + 1 < marks.size() ? starts[i + 1] : sentence.size();
      std::string meaning = collapsed(sentence.substr(marks[i].second, end - marks[i].second));
      if (!meaning.empty() && meaning.back() == ',') meaning.pop_back();
      codes.emplace_back(marks[i].first, plainMarkdown(meaning));
    }
  }
  return codes;
}

std::vector<std::string> longOptionsIn(const std::string& text) {
  std::vector<std::string> options;
  static const std::regex kOption("--[a-z][a-z0-9-]*[a-z0-9]");
  for (std::sregex_iterator it(text.begin(), text.end(), kOption), end; it != end; ++it) options.push_back(it->str());
  return options;
}

}  // namespace bp::test
