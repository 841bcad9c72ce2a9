#include "tagged_files.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QString>
#include <algorithm>
#include <map>
#include <sstream>

namespace bp::test {

namespace {

// A blank line gives npos, the largest size_t, which compares as deeper than any element.
std::size_t indentOf(const std::string& line) { return line.find_first_not_of(' '); }

std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first);
}

// An element is what remains once blank lines, quoted text, attributes starting with '/' and lines
// starting with "Object " are ruled out.
bool isElementLine(const std::string& line) {
  const std::string t = trimmed(line);
  return !t.empty() && t[0] != '"' && t[0] != '/' && t.rfind("Object ", 0) != 0;
}

// The element on lines[at] and every line indented deeper under it.
StructNode parseElement(const std::vector<std::string>& lines, std::size_t& at) {
  StructNode node;
  const std::size_t depth = indentOf(lines[at]);
  const std::string head = trimmed(lines[at++]);
  node.role = head.substr(0, head.find_first_of(" :"));
  if (const std::size_t open = head.find(" <"); open != std::string::npos && head.find('>', open) != std::string::npos)
    node.id = head.substr(open + 2, head.find('>', open) - open - 2);
  while (at < lines.size() && (trimmed(lines[at]).empty() || indentOf(lines[at]) > depth)) {
    const std::string t = trimmed(lines[at]);
    if (t.empty()) {
      ++at;
    } else if (t[0] == '"') {
      node.text += t.substr(1, t.size() >= 2 && t.back() == '"' ? t.size() - 2 : std::string::npos);
      ++at;
    } else if (!isElementLine(lines[at])) {
      node.attributes.push_back(t);
      ++at;
    } else {
      node.kids.push_back(parseElement(lines, at));
    }
  }
  return node;
}

void collect(const StructNode& node, const std::string& role, std::vector<const StructNode*>& out) {
  if (node.role == role) out.push_back(&node);
  for (const StructNode& kid : node.kids) collect(kid, role, out);
}

std::string contentOf(const nlohmann::json& node, const PdfJsReading& reading) {
  // Leaves carry only an id, so contentText must be filled before any tree is read; an id with no
  // text there gives an empty string.
  if (node.value("type", "") == "content") {
    const auto found = reading.contentText.find(node.value("id", ""));
    return found == reading.contentText.end() ? "" : found->second;
  }
  std::string text;
  for (const auto& kid : node.value("children", nlohmann::json::array())) text += contentOf(kid, reading);
  return text;
}

void readNode(const nlohmann::json& node, PdfJsReading& reading, int& rowsOnPage, bool inEnglish) {
  const std::string role = node.value("role", "");
  if (role == "H1") reading.headings.push_back(contentOf(node, reading));
  if (role == "H1" || role == "H2") reading.outline.push_back(role + ":" + withoutSpaces(contentOf(node, reading)));
  if (role == "Figure") reading.alts.push_back(node.value("alt", ""));
  if (role == "P") reading.paragraphs.push_back(contentOf(node, reading));
  if (role != "Figure" && node.contains("alt")) reading.readInstead.push_back(node.value("alt", ""));
  const bool english = node.value("lang", "") == "en-US";
  if (english && !inEnglish) reading.english.push_back(contentOf(node, reading));
  if (role == "TR") {
    std::map<std::string, int> cells;
    for (const auto& kid : node.value("children", nlohmann::json::array())) ++cells[kid.value("role", "?")];
    if (cells.size() == 1 && cells.contains("TD")) ++reading.dataRows, ++rowsOnPage;
    if (cells.size() == 1 && cells.contains("TH")) ++reading.headerRows;
  }
  for (const auto& kid : node.value("children", nlohmann::json::array()))
    readNode(kid, reading, rowsOnPage, inEnglish || english);
}

}  // namespace

std::string sampleTitle(const std::string& sample) {
  static const std::map<std::string, std::string> titles = {{"statement", "交易对账单"},
                                                            {"statement-long", "交易对账单"},
                                                            {"confirmation", "基金账户确认书"},
                                                            {"certificate", "基金账户余额证明"}};
  // A sample not listed above makes at() throw std::out_of_range.
  return titles.at(sample);
}

int recordCount(const std::string& dataFile, char kind) {
  std::istringstream in(readFile(dataFile));
  const std::string start = std::string("\"") + kind + "\"";
  int count = 0, number = 0;
  for (std::string line; std::getline(in, line);)
    if (++number > 4 && line.rfind(start, 0) == 0) ++count;
  return count;
}

std::string passwordFile(const TempDir& dir, const std::string& password) {
  const std::string path = dir / "password.txt";
  // The name is fixed, so a second call with the same folder overwrites the first password.
  writeFile(path, password + "\n");
  return path;
}

RunResult checkTagged(const std::string& pdf, const std::string& passwordFile) {
  std::vector<std::string> args{"/usr/bin/python3", kTaggedChecker};
  if (!passwordFile.empty()) args.insert(args.end(), {"--password-file", passwordFile});
  args.push_back(pdf);
  return runProgram(args);
}

std::string StructNode::allText() const {
  std::string all = text;
  for (const StructNode& kid : kids) all += kid.allText();
  return all;
}

// The pointers lead into this tree, so it must outlive them: keep structTree's result in a
// variable before calling this.
std::vector<const StructNode*> StructNode::all(const std::string& wanted) const {
  std::vector<const StructNode*> found;
  collect(*this, wanted, found);
  return found;
}

bool StructNode::has(const std::string& attribute) const {
  for (const std::string& a : attributes)
    if (a == attribute) return true;
  return false;
}

StructNode structTree(const std::string& pdf) {
  // poppler takes long over many pages: some 25 s for the long statement here.
  const RunResult info = runProgram({"pdfinfo", "-struct-text", pdf}, {}, 300);
  EXPECT_EQ(info.exitCode, 0) << "pdfinfo -struct-text " << pdf << ": " << info.err;
  std::vector<std::string> lines;
  std::istringstream in(info.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  StructNode root;
  // A made-up root holds the top-level elements as its kids, and non-element lines outside any
  // element are skipped.
  root.role = "(root)";
  for (std::size_t at = 0; at < lines.size();) {
    if (isElementLine(lines[at]))
      root.kids.push_back(parseElement(lines, at));
    else
      ++at;
  }
  return root;
}

std::vector<std::string> tableRows(const StructNode& table) {
  std::vector<std::string> rows;
  for (const StructNode& kid : table.kids) {
    // Row groups are flattened: a THead with one row of two TH and a TBody with one row of two TD
    // give "TH TH", "TD TD".
    if (kid.role == "THead" || kid.role == "TBody" || kid.role == "TFoot") {
      const std::vector<std::string> inner = tableRows(kid);
      rows.insert(rows.end(), inner.begin(), inner.end());
      continue;
    }
    std::string cells;
    for (const StructNode& cell : kid.kids) cells += (cells.empty() ? "" : " ") + cell.role;
    // A kid that is no TR is listed under its own role, so it still shows up as a row instead of
    // vanishing.
    rows.push_back(kid.role == "TR" ? cells : kid.role);
  }
  return rows;
}

nlohmann::json pdfjsView(const std::string& pdf, const std::string& passwordFile) {
  std::vector<std::string> args{"node", kAccessibilityDir + "/pdfjs-structure.mjs", BP_PDFJS_DIST, pdf};
  if (!passwordFile.empty()) args.push_back(passwordFile);
  const RunResult run = runProgram(args, {}, 120);
  EXPECT_EQ(run.exitCode, 0) << "pdf.js on " << pdf << ": " << run.err;
  const nlohmann::json view = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(view.is_discarded()) << "pdf.js gave no JSON: " << run.out.substr(0, 200);
  return view.is_discarded() ? nlohmann::json::object({{"pages", nlohmann::json::array()}}) : view;
}

std::string pdfjsText(const nlohmann::json& view, bool withArtifacts) {
  std::string text;
  for (const auto& page : view["pages"])
    for (const auto& item : page["text"]) {
      bool artifact = false;
      for (const auto& mark : item["marks"])
        artifact |= !withArtifacts && mark.get<std::string>().rfind("Artifact:", 0) == 0;
      if (!artifact) text += item["str"].get<std::string>();
    }
  return text;
}

PdfJsReading readWithPdfJs(const nlohmann::json& view) {
  PdfJsReading reading;
  for (const auto& page : view["pages"])
    for (const auto& item : page["text"])
      if (!item["marks"].empty()) {
        const std::string mark = item["marks"].back();
        reading.contentText[mark.substr(mark.find(':') + 1)] += item["str"].get<std::string>();
      }
  for (const auto& page : view["pages"]) {
    reading.treeText.push_back(page["structTree"].is_object() ? withoutSpaces(contentOf(page["structTree"], reading))
                                                              : "");
    nlohmann::json one = {{"pages", nlohmann::json::array({page})}};
    reading.paintedText.push_back(withoutSpaces(pdfjsText(one)));
  }
  for (const auto& page : view["pages"]) {
    int rowsOnPage = 0;
    if (page["structTree"].is_object()) readNode(page["structTree"], reading, rowsOnPage, false);
    if (rowsOnPage > 0) ++reading.pagesWithRows;
  }
  return reading;
}

std::string withoutSpaces(const std::string& text) {
  QString out;
  // Goes by UTF-16 units; surrogates are not spaces, so characters outside the basic plane stay
  // whole.
  for (const QChar c : QString::fromStdString(text))
    if (!c.isSpace()) out += c;
  return out.toStdString();
}

std::string pageDigests(const std::string& pdf, const TempDir& dir) {
  const RunResult drawn = runProgram({"pdftoppm", "-r", "100", "-gray", pdf, dir / "digest"}, {}, 120);
  EXPECT_EQ(drawn.exitCode, 0) << "pdftoppm " << pdf << ": " << drawn.err;
  std::string digests;
  for (const std::string& file : filesIn(dir.path()))
    if (file.rfind("digest-", 0) == 0) {
      const std::string bytes = readFile(dir / file);
      digests +=
          QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString() +
          "\n";
    }
  return digests;
}

std::vector<QImage> pageDrawings(const std::string& pdf, const TempDir& dir, const std::string& prefix, int dpi) {
  const RunResult drawn = runProgram({"pdftoppm", "-r", std::to_string(dpi), "-gray", pdf, dir / prefix}, {}, 120);
  EXPECT_EQ(drawn.exitCode, 0) << "pdftoppm " << pdf << ": " << drawn.err;
  std::vector<QImage> pages;
  for (const std::string& file : filesIn(dir.path()))
    if (file.rfind(prefix + "-", 0) == 0) pages.emplace_back(QString::fromStdString(dir / file));
  return pages;
}

long pixelsBeyondEdges(const QImage& drawn, const QImage& reference, int radius, int levels) {
  if (drawn.size() != reference.size()) return static_cast<long>(drawn.width()) * drawn.height();
  const QImage a = drawn.convertToFormat(QImage::Format_Grayscale8),
               b = reference.convertToFormat(QImage::Format_Grayscale8);
  long beyond = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* row = a.constScanLine(y);
    const uchar* same = b.constScanLine(y);
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(row[x] - same[x]) <= levels) continue;
      int low = 255, high = 0;
      for (int v = std::max(0, y - radius); v <= std::min(a.height() - 1, y + radius); ++v) {
        const uchar* near = b.constScanLine(v);
        for (int u = std::max(0, x - radius); u <= std::min(a.width() - 1, x + radius); ++u) {
          low = std::min<int>(low, near[u]);
          high = std::max<int>(high, near[u]);
        }
      }
      if (row[x] + levels < low || row[x] > high + levels) ++beyond;
    }
  }
  return beyond;
}

std::string referencePdf(const std::string& sample) { return kAccessibilityDir + "/reference/" + sample + ".pdf"; }

std::string referenceDigests(const std::string& sample) {
  return readFile(kAccessibilityDir + "/reference/" + sample + ".pages");
}

std::string referenceText(const std::string& sample) {
  return readFile(kAccessibilityDir + "/reference/" + sample + ".txt");
}

}  // namespace bp::test
