// The samples written as PDFs by the real program are tagged: each passes the
// structure checks with the pages and the text of the untagged program; poppler
// and pdf.js read from their structure trees the heading, the mailing block,
// one table per kind of record with a row for each (the long statement's
// transactions one table over its pages), the figures' alt texts, and the
// document's text once; an MCID taken out by hand fails the checks.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "archive_files.h"
#include "tagged_files.h"

namespace bp::test {
namespace {

struct Written {
  std::string data, pdf;
};

Written writeSample(const TempDir& dir, const std::string& sample) {
  Written written{copySample(dir, sample), dir / (sample + ".pdf")};
  const RunResult run = runToPdf(dir, written.data, written.pdf, {});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return written;
}

// The characters of a text but white space, sorted: two texts with the same
// characters as often, in any order, give the same.
std::u32string characters(const std::string& text) {
  std::u32string all = QString::fromStdString(withoutSpaces(text)).toStdU32String();
  std::sort(all.begin(), all.end());
  return all;
}

// The characters one text has more often than the other, for a failure message.
std::string surplus(const std::u32string& a, const std::u32string& b) {
  std::u32string more;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(more));
  return QString::fromStdU32String(more).toStdString();
}

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The text pdftotext -layout gives without the page-number footers, which are artifacts.
std::string withoutFooters(const std::string& text) {
  static const std::regex footer(R"(^\s*第\s*\d+\s*页.*$)");
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (!std::regex_match(line, footer)) kept += line + "\n";
  return kept;
}

// The text without the blanks of a form (runs of underscores), which are artifacts.
std::string withoutBlanks(const std::string& text) {
  static const std::regex blank("__+");
  return std::regex_replace(text, blank, "");
}

// Each table's rows: how many header rows (all TH, each with /Scope /Column) and data rows (all TD).
struct TableShape {
  int headerRows = 0, dataRows = 0, otherRows = 0;
  bool operator==(const TableShape&) const = default;
};

TableShape shapeOf(const StructNode& table) {
  TableShape shape;
  for (const std::string& row : tableRows(table)) {
    std::istringstream cells(row);
    std::map<std::string, int> roles;
    for (std::string cell; cells >> cell;) ++roles[cell];
    if (roles.size() == 1 && roles.contains("TH"))
      ++shape.headerRows;
    else if (roles.size() == 1 && roles.contains("TD"))
      ++shape.dataRows;
    else
      ++shape.otherRows;
  }
  return shape;
}

std::ostream& operator<<(std::ostream& out, const TableShape& shape) {
  return out << shape.headerRows << " header rows, " << shape.dataRows << " data rows, " << shape.otherRows
             << " others";
}

// Where an element first comes in the reading order (depth first), or -1.
int orderOf(const StructNode& tree, const StructNode* wanted) {
  int at = 0;
  std::function<bool(const StructNode&)> walk = [&](const StructNode& node) {
    if (&node == wanted) return true;
    ++at;
    for (const StructNode& kid : node.kids)
      if (walk(kid)) return true;
    return false;
  };
  return walk(tree) ? at : -1;
}

class TaggedSample : public ::testing::TestWithParam<const char*> {};

TEST_P(TaggedSample, PassesTheStructureChecksWithTheUntaggedProgramsPixelsAndText) {
  const TempDir dir;
  const Written written = writeSample(dir, GetParam());
  const RunResult checked = checkTagged(written.pdf);
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_EQ(pageDigests(written.pdf, dir), referenceDigests(GetParam())) << "the pages drawn differ";
  EXPECT_EQ(pdfText(written.pdf), referenceText(GetParam()));
}

TEST_P(TaggedSample, PopplerReadsTheDocumentFromItsStructureTreeOnceInOrder) {
  const std::string sample = GetParam();
  const TempDir dir;
  const Written written = writeSample(dir, sample);
  const StructNode tree = structTree(written.pdf);

  const std::vector<const StructNode*> headings = tree.all("H1");
  ASSERT_EQ(headings.size(), 1u) << "one H1";
  EXPECT_EQ(withoutSpaces(headings[0]->allText()), withoutSpaces(sampleTitle(sample)));

  // The mailing block (the certificate has none): one Div of paragraphs
  // holding the postcode, the address and the recipient.
  const StructNode* mailing = headings[0];
  if (sample != "certificate") {
    mailing = nullptr;
    for (const StructNode* div : tree.all("Div"))
      if (withoutSpaces(div->allText()).find(withoutSpaces(headerField(written.data, 5))) != std::string::npos)
        mailing = div;
    ASSERT_NE(mailing, nullptr) << "no Div holds the address " << headerField(written.data, 5);
    EXPECT_NE(mailing->allText().find(headerField(written.data, 6)), std::string::npos) << "the postcode";
    EXPECT_NE(mailing->allText().find(headerField(written.data, 7)), std::string::npos) << "the recipient";
    EXPECT_GE(mailing->kids.size(), 3u);
    for (const StructNode& kid : mailing->kids) EXPECT_EQ(kid.role, "P") << "the mailing block holds only paragraphs";
    EXPECT_LT(orderOf(tree, mailing), orderOf(tree, headings[0])) << "the mailing block comes before the title";
  }

  // One table for each kind of record, with one header row and a row for each record.
  const std::vector<const StructNode*> tables = tree.all("Table");
  int dataRows = 0;
  for (const StructNode* table : tables) {
    dataRows += shapeOf(*table).dataRows;
    for (const StructNode* header : table->all("TH")) EXPECT_TRUE(header->has("/Scope /Column")) << header->text;
  }
  for (const char kind : {'2', '3'}) {
    const int records = recordCount(written.data, kind);
    if (records == 0) continue;
    const TableShape wanted{1, records, 0};
    EXPECT_EQ(std::count_if(tables.begin(), tables.end(), [&](const StructNode* t) { return shapeOf(*t) == wanted; }), 1)
        << "one table of " << wanted << " for the records of kind " << kind;
  }
  EXPECT_EQ(dataRows, recordCount(written.data, '2') + recordCount(written.data, '3')) << "data rows in all tables";
  // Each table as the best peers write it: its heading row in a THead, its
  // data rows in one TBody; every TH an /ID, every TD /Headers naming the TH
  // of its column.
  for (const StructNode* table : tables) {
    std::string parts;
    for (const StructNode& kid : table->kids) parts += kid.role + " ";
    EXPECT_EQ(parts, "THead TBody ");
    if (table->kids.size() != 2) continue;
    std::vector<std::string> ids;
    for (const StructNode* header : table->kids[0].all("TH")) ids.push_back(header->id);
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size()) << "a TH without an /ID of its own";
    EXPECT_EQ(distinct.count(""), 0u) << "a TH without an /ID";
    for (const StructNode& row : table->kids[1].kids) {
      ASSERT_EQ(row.kids.size(), ids.size()) << "a row of as many cells as there are headings";
      for (std::size_t column = 0; column < ids.size(); ++column)
        EXPECT_TRUE(row.kids[column].has("/Headers [(" + ids[column] + ")]")) << "column " << column;
    }
  }

  // Reading order, top to bottom: the mailing block, the heading, then the tables.
  for (const StructNode* table : tables) EXPECT_LT(orderOf(tree, headings[0]), orderOf(tree, table));

  // The text read from the tree is the document's text once: every character
  // pdftotext finds (but the page numbers) as often, the bold captions once.
  const std::string read = tree.allText();
  const std::string shown = withoutBlanks(withoutFooters(referenceText(sample)));
  const std::u32string fromTree = characters(read), onPages = characters(shown);
  EXPECT_TRUE(fromTree == onPages) << "read more often: " << surplus(fromTree, onPages)
                                   << "\nshown more often: " << surplus(onPages, fromTree);
  EXPECT_EQ(occurrences(withoutSpaces(read), "温馨提示"), occurrences(withoutSpaces(shown), "温馨提示"));
  EXPECT_EQ(occurrences(withoutSpaces(read), withoutSpaces(sampleTitle(sample))), 1);
  if (sample == "certificate") {
    EXPECT_NE(read.find("(Account No. 660100315907) held by"), std::string::npos) << "words run together: " << read;
  }
}

TEST_P(TaggedSample, PdfJsGivesTheHeadingTheTableRowsTheAltTextsAndTheTextOnce) {
  const std::string sample = GetParam();
  const TempDir dir;
  const Written written = writeSample(dir, sample);
  const nlohmann::json view = pdfjsView(written.pdf);
  const PdfJsReading reading = readWithPdfJs(view);

  ASSERT_EQ(reading.headings.size(), 1u);
  EXPECT_EQ(withoutSpaces(reading.headings[0]), withoutSpaces(sampleTitle(sample)));
  // The section titles are headings under the H1, which comes first.
  static const std::map<std::string, std::vector<std::string>> outlines = {
      {"statement", {"H1:交易对账单", "H2:温馨提示", "H2:基金交易明细", "H2:温馨提示："}},
      {"statement-long", {"H1:交易对账单", "H2:温馨提示", "H2:基金交易明细", "H2:温馨提示："}},
      {"confirmation", {"H1:基金账户确认书", "H2:基金交易明细", "H2:重要提示："}},
      {"certificate", {"H1:基金账户余额证明", "H2:声明："}}};
  EXPECT_EQ(reading.outline, outlines.at(sample));
  const int kinds = (recordCount(written.data, '2') > 0) + (recordCount(written.data, '3') > 0);
  EXPECT_EQ(reading.headerRows, kinds) << "one header row a table";
  EXPECT_EQ(reading.dataRows, recordCount(written.data, '2') + recordCount(written.data, '3'));
  // The long statement's transactions, one table in poppler's tree, have
  // their rows on the pages they are drawn on.
  if (sample == "statement-long") {
    EXPECT_GT(reading.pagesWithRows, 1);
  }
  // The logo and the seal (once, though drawn on every page); the confirmation has neither.
  EXPECT_EQ(reading.alts.size(), sample == "confirmation" ? 0u : 2u);
  for (const std::string& alt : reading.alts)
    EXPECT_NE(alt.find("澄岳基金"), std::string::npos)
        << "an alt text that names neither issuer nor registrar: " << alt;
  if (sample == "certificate") {  // the English half in en-US
    std::string english;
    for (const std::string& text : reading.english) english += text;
    EXPECT_NE(english.find("This is to certify"), std::string::npos) << english;
    EXPECT_NE(english.find("ZHANG WEI"), std::string::npos) << english;
    EXPECT_FALSE(std::regex_search(QString::fromStdString(english).toStdWString(), std::wregex(L"[\u4e00-\u9fff]")))
        << "Chinese text in en-US: " << english;
  }

  // pdf.js's text outside artifacts is the document's text once.
  const std::string text = pdfjsText(view);
  const std::u32string extracted = characters(text),
                       onPages = characters(withoutBlanks(withoutFooters(referenceText(sample))));
  EXPECT_TRUE(extracted == onPages) << "extracted more often: " << surplus(extracted, onPages)
                                    << "\nshown more often: " << surplus(onPages, extracted);
  EXPECT_EQ(occurrences(withoutSpaces(text), "温馨提示温馨提示"), 0);
  // The mailing block's postcode, address and recipient one paragraph each,
  // the address's display lines joined as the data file has it.
  if (sample != "certificate") {
    const auto has = [&](const std::string& text) {
      return std::find(reading.paragraphs.begin(), reading.paragraphs.end(), text) != reading.paragraphs.end();
    };
    EXPECT_TRUE(has(withoutSpaces(headerField(written.data, 5)))) << "no paragraph reads the address";
    EXPECT_TRUE(has(headerField(written.data, 6))) << "no paragraph reads the postcode";
    std::vector<std::string> recipient;
    for (const std::string& text : reading.paragraphs)
      if (text.find(headerField(written.data, 7)) != std::string::npos && text.rfind("收") == text.size() - 3)
        recipient.push_back(text);
    EXPECT_EQ(recipient.size(), 1u) << "one paragraph reads the recipient";
  }
  // The blanks of the confirmation's coupon are read as what they are.
  static const std::regex underscores("____");
  for (const auto& [id, content] : reading.contentText)
    if (!id.empty())
      EXPECT_FALSE(std::regex_search(content, underscores)) << id << " reads " << content;  // "": artifacts
  std::vector<std::string> readInstead;
  for (const std::string& read : reading.readInstead) readInstead.push_back(withoutSpaces(read));
  if (sample == "confirmation") {
    for (const char* blank : {"基金账号：待填写", "联系电话：待填写", "投资人签名：待填写待填写年待填写月待填写日"})
      EXPECT_NE(std::find(readInstead.begin(), readInstead.end(), blank), readInstead.end()) << blank;
  } else if (sample == "certificate") {
    // The English paragraph, broken across lines at blanks, reads its words apart.
    ASSERT_EQ(reading.readInstead.size(), 1u);
    EXPECT_NE(reading.readInstead[0].find("(Account No. 660100315907) held by"), std::string::npos)
        << reading.readInstead[0];
    EXPECT_EQ(
        std::count_if(reading.english.begin(), reading.english.end(),
                      [&](const std::string& e) { return withoutSpaces(e) == withoutSpaces(reading.readInstead[0]); }),
        1)
        << "the text it reads instead is its own";
  } else {
    EXPECT_TRUE(readInstead.empty()) << readInstead.front();
  }
  // A reader that ignores the tags gets the content in the tree's reading order.
  ASSERT_EQ(reading.treeText.size(), reading.paintedText.size());
  for (std::size_t page = 0; page < reading.treeText.size(); ++page)
    EXPECT_EQ(reading.paintedText[page], reading.treeText[page]) << "page " << page + 1;
  // With the artifacts, as copy and paste gets it, it is the text on the
  // pages: each bold caption once.
  const std::string all = pdfjsText(view, true);
  const std::u32string copied = characters(all), shown = characters(referenceText(sample));
  EXPECT_TRUE(copied == shown) << "copied more often: " << surplus(copied, shown)
                               << "\nshown more often: " << surplus(shown, copied);
  EXPECT_EQ(occurrences(withoutSpaces(all), "温馨提示"), occurrences(withoutSpaces(referenceText(sample)), "温馨提示"));
}

// A bold text of a face without a bold cut, drawn once filled and stroked,
// looks at print resolution as it did drawn twice: at 300 dpi no more than one
// pixel in 100,000 lies more than 96 grey levels outside the range of the
// pixels up to two rows and columns away in the drawing of before (an edge
// falls at most a sixth of a millimetre apart and is smoothed a little
// differently), either way round.
class DrawnSample : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawnSample, LooksAtPrintResolutionAsItDidWithEachBoldTextDrawnTwice) {
  const TempDir dir;
  const Written written = writeSample(dir, GetParam());
  const std::vector<QImage> drawn = pageDrawings(written.pdf, dir, "now", 300);
  const std::vector<QImage> before = pageDrawings(referencePdf(GetParam()), dir, "before", 300);
  ASSERT_EQ(drawn.size(), before.size());
  for (std::size_t page = 0; page < drawn.size(); ++page) {
    ASSERT_EQ(drawn[page].size(), before[page].size());
    const long allowed = static_cast<long>(drawn[page].width()) * drawn[page].height() / 100000;
    EXPECT_LE(pixelsBeyondEdges(drawn[page], before[page], 2, 96), allowed) << "page " << page + 1;
    EXPECT_LE(pixelsBeyondEdges(before[page], drawn[page], 2, 96), allowed) << "page " << page + 1;
    // The tolerance still tells a page drawn a third of a millimetre to the side.
    const QImage moved = before[page].copy(4, 0, before[page].width(), before[page].height());
    EXPECT_GT(pixelsBeyondEdges(moved, before[page], 2, 96), allowed) << "page " << page + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, DrawnSample, ::testing::Values("statement", "confirmation", "certificate"));

INSTANTIATE_TEST_SUITE_P(Examples, TaggedSample,
                         ::testing::Values("statement", "statement-long", "confirmation", "certificate"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(TaggedSampleEdited, FailsTheChecksWithOneMcidTakenOutByHand) {
  const TempDir dir;
  const Written written = writeSample(dir, "statement");
  ASSERT_EQ(checkTagged(written.pdf).exitCode, 0) << "the unedited file passes";
  const RunResult qdf = runProgram({"qpdf", "--qdf", "--object-streams=disable", written.pdf, dir / "statement.qdf"});
  ASSERT_EQ(qdf.exitCode, 0) << qdf.err;
  std::string bytes = readFile(dir / "statement.qdf");
  // The first "/TAG <</MCID n>> BDC" of the content, looked for near each
  // "/MCID" (a regular expression over the whole file would run through fonts).
  static const std::regex marked(R"((/[A-Za-z0-9]+)\s*<<\s*/MCID\s+(\d+)\s*>>\s*BDC)");
  std::smatch m;
  std::string mcid;
  for (std::size_t at = bytes.find("/MCID"); at != std::string::npos && mcid.empty();
       at = bytes.find("/MCID", at + 1)) {
    const std::size_t from = at > 40 ? at - 40 : 0;
    const std::string near = bytes.substr(from, 80);
    if (!std::regex_search(near, m, marked)) continue;
    mcid = m[2];
    bytes.replace(from + static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.length(0)),
                  m[1].str() + " BMC");
  }
  ASSERT_FALSE(mcid.empty()) << "no MCID in the content";
  writeFile(dir / "edited.qdf", bytes);
  const RunResult fixed = runProgram({"sh", "-c", "fix-qdf < \"$0\" > \"$1\"", dir / "edited.qdf", dir / "edited.pdf"});
  ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
  const RunResult checked = checkTagged(dir / "edited.pdf");
  EXPECT_EQ(checked.exitCode, 1);
  EXPECT_NE(checked.out.find("the structure tree reaches MCID " + mcid + ", which the content does not mark"),
            std::string::npos)
      << checked.out;
}

}  // namespace
}  // namespace bp::test
