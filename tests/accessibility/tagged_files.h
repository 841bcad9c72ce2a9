// What the tagged PDF tests share: the structure checker, the structure tree
// as poppler and pdf.js read it, the samples' record counts and titles, and
// the samples' renderings and text as the untagged program made them.
#pragma once
#include <QImage>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

// The folder of the checker, the hand-made fixture and the references.
inline const std::string kAccessibilityDir = BP_ACCESSIBILITY_DIR;
// The tagged-PDF checker the package installs (billprintzenlor-check).
inline const std::string kTaggedChecker = BP_TAGGED_CHECKER;

// The document title a sample's H1 reads.
std::string sampleTitle(const std::string& sample);

// Records of a kind ('2' holdings, '3' transactions) in a bill data file.
int recordCount(const std::string& dataFile, char kind);

// A file in `dir` holding `password` on its one line (passwords go to the
// tools in files, not on their command lines).
std::string passwordFile(const TempDir& dir, const std::string& password);

// The tagged PDF checker's verdict (exit 0: no rule broken; its output names
// each rule that is); an encrypted file is opened with the password in `password`.
RunResult checkTagged(const std::string& pdf, const std::string& passwordFile = "");

// An element of the structure tree as `pdfinfo -struct-text` prints it: its
// role, its /ID, the text it holds itself, its attributes ("/Scope /Column") and its
// children in reading order.
struct StructNode {
  std::string role;
  std::string id;  // its /ID, where it has one
  std::string text;
  std::vector<std::string> attributes;
  std::vector<StructNode> kids;

  // Its text and its descendants' in reading order.
  std::string allText() const;
  // It and its descendants with this role, in reading order.
  std::vector<const StructNode*> all(const std::string& wanted) const;
  bool has(const std::string& attribute) const;
};
StructNode structTree(const std::string& pdf);

// A table read as rows: for each TR (directly or in THead/TBody/TFoot),
// the roles of its cells ("TH TH TH").
std::vector<std::string> tableRows(const StructNode& table);

// pdf.js's reading of a PDF: {"pages": [{"structTree": ..., "text": [{"str", "marks"}]}]}.
nlohmann::json pdfjsView(const std::string& pdf, const std::string& passwordFile = "");

// The text pdf.js extracts outside artifacts (or with them), item by item.
std::string pdfjsText(const nlohmann::json& view, bool withArtifacts = false);

// What pdf.js finds in the structure trees of the pages: the text of each
// H1, the headings' outline, each Figure's alt text, the text of each element in en-US (outermost),
// how many rows of TD and of TH the tables have, and on how many pages rows
// of TD reach their content.
struct PdfJsReading {
  std::map<std::string, std::string> contentText;  // "p3R_mc0" -> its text
  std::vector<std::string> headings;
  std::vector<std::string> outline;  // each H1 and H2 in reading order: "H2:温馨提示" (no white space)
  std::vector<std::string> alts;
  std::vector<std::string> paragraphs;  // the text of each P
  std::vector<std::string> readInstead;
  // Page by page, without white space: the text of the structure tree in
  // reading order, and the text outside artifacts in the order it is painted.
  std::vector<std::string> treeText, paintedText;  // the text (ActualText) of each element but a Figure that has one
  std::vector<std::string> english;
  int dataRows = 0, headerRows = 0, pagesWithRows = 0;
};
PdfJsReading readWithPdfJs(const nlohmann::json& view);

// Text without its white space (an ideographic space too).
std::string withoutSpaces(const std::string& text);

// Each page of a PDF drawn by pdftoppm in grey at 100 dpi, as the SHA-256 of
// its pixels (hex), one a line; the drawings are made in `dir`.
std::string pageDigests(const std::string& pdf, const TempDir& dir);

// The references made from the untagged program's PDF of a sample
// (tests/accessibility/reference/SAMPLE.pages and SAMPLE.txt, written by
// make-references): the page digests and the text of pdftotext -layout.
std::string referenceDigests(const std::string& sample);

// Each page of a PDF drawn by pdftoppm in grey at `dpi`, in `dir` under the
// file names beginning with `prefix`.
std::vector<QImage> pageDrawings(const std::string& pdf, const TempDir& dir, const std::string& prefix, int dpi);
// How many pixels of `drawn` lie more than `levels` grey levels outside the
// range of the pixels `radius` or fewer rows and columns away in `reference`
// (the same size): 0 when the two differ only by where an edge falls.
long pixelsBeyondEdges(const QImage& drawn, const QImage& reference, int radius, int levels);
// The reference PDF of a sample as the program wrote it when each bold text
// of a face without a bold cut was drawn twice (reference/SAMPLE.pdf):
// statement, confirmation and certificate.
std::string referencePdf(const std::string& sample);
std::string referenceText(const std::string& sample);

}  // namespace bp::test
