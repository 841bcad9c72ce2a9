// The manual's files as a reader goes through them: the README (its front
// page), the user's guide's chapters in the order of its index, then
// HACKING.md.
#pragma once
#include <string>
#include <vector>

namespace bp::test {

struct GuideFile {
  std::string name;  // from the repository's folder: "README.md", "doc/batch.md"
  std::string text;
};

// The chapters the guide's index (doc/index.md) links to, in its order, as
// "doc/NAME.md", whether they exist or not.
std::vector<std::string> indexedChapters();

// README.md, every chapter of doc/ that exists (those of the index in its
// order, then any other, by name; the index itself among the first), then
// HACKING.md when `withHacking`.
std::vector<GuideFile> guideFiles(bool withHacking);

// The relative links of a Markdown text, "[text](target)" and pictures, outside
// code blocks and code spans, in order.
std::vector<std::string> relativeLinks(const std::string& markdown);

}  // namespace bp::test
