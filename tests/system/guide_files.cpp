#include "system/guide_files.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "common/temp_dir.h"

namespace bp::test {

namespace {

const std::string kSource = BP_SOURCE_DIR;

// The text outside code: fenced blocks, indented blocks after a blank line
// and code spans left out.
std::string proseOf(const std::string& markdown) {
  std::istringstream lines(markdown);
  std::string prose, line;
  bool fenced = false, blankBefore = true, indented = false;
  static const std::regex kSpan("`[^`]*`");
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
    } else if (!fenced) {
      indented = line.rfind("    ", 0) == 0 && (blankBefore || indented);
      if (!indented) prose += std::regex_replace(line, kSpan, "") + "\n";
    }
    blankBefore = line.empty();
  }
  return prose;
}

}  // namespace

std::vector<std::string> relativeLinks(const std::string& markdown) {
  std::vector<std::string> links;
  static const std::regex kLink(R"(\]\(([^)\s]+)\))");
  const std::string prose = proseOf(markdown);
  for (std::sregex_iterator it(prose.begin(), prose.end(), kLink), end; it != end; ++it) {
    const std::string target = (*it)[1];
    if (target.find("://") == std::string::npos && target.rfind("mailto:", 0) != 0) links.push_back(target);
  }
  return links;
}

std::vector<std::string> indexedChapters() {
  std::vector<std::string> chapters;
  for (const std::string& link : relativeLinks(readFile(kSource + "/doc/index.md"))) {
    const std::string file = "doc/" + link.substr(0, link.find('#'));
    if (file.ends_with(".md") && link.find('/') == std::string::npos &&
        std::find(chapters.begin(), chapters.end(), file) == chapters.end())
      chapters.push_back(file);
  }
  return chapters;
}

std::vector<GuideFile> guideFiles(bool withHacking) {
  std::vector<std::string> names{"README.md", "doc/index.md"};
  for (const std::string& chapter : indexedChapters())
    if (std::find(names.begin(), names.end(), chapter) == names.end()) names.push_back(chapter);
  for (const std::string& file : filesIn(kSource + "/doc"))
    if (file.ends_with(".md") && std::find(names.begin(), names.end(), "doc/" + file) == names.end())
      names.push_back("doc/" + file);
  if (withHacking) names.push_back("HACKING.md");
  std::vector<GuideFile> files;
  for (const std::string& name : names)
    if (fileExists(kSource + "/" + name)) files.push_back({name, readFile(kSource + "/" + name)});
  return files;
}

}  // namespace bp::test
