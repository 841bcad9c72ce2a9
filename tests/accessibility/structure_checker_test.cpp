// The tagged PDF checker itself, on a small tagged PDF made by hand
// (tagged.pdf, from make-tagged-fixture.py): it passes the file, plain and
// encrypted, and reads its structure in order as poppler and pdf.js do; each
// edit of the file that breaks one rule makes it name that rule; the untagged
// PDF the program used to write fails it on every count.
#include <gtest/gtest.h>

#include "archive_files.h"
#include "tagged_files.h"

namespace bp::test {
namespace {

const std::string kFixture = kAccessibilityDir + "/tagged.pdf";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(StructureChecker, PassesTheHandMadeTaggedPdfAndReadsItsStructureInOrder) {
  const RunResult checked = checkTagged(kFixture);
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "tagged PDF checks passed\n");

  const RunResult read = runProgram({"/usr/bin/python3", kTaggedChecker, "--text", kFixture});
  EXPECT_EQ(read.out,
            "Document\n"
            "  H1: Statement\n"
            "  P Lang=en-US: Name: Wang\n"
            "  Table\n"
            "    TR\n"
            "      TH: Fund\n"
            "      TH: Units\n"
            "    TR\n"
            "      TD: Money\n"
            "      TD: 100.00\n"
            "  Figure Alt=Issuer logo\n"
            "  Form\n"
            "    Widget TU=Registrar signature\n");

  // poppler reads the same tree: the bold caption's second drawing, an artifact, is not read.
  const StructNode tree = structTree(kFixture);
  ASSERT_EQ(tree.all("Table").size(), 1u);
  EXPECT_EQ(tableRows(*tree.all("Table")[0]), (std::vector<std::string>{"TH TH", "TD TD"}));
  EXPECT_TRUE(tree.all("TH")[0]->has("/Scope /Column"));
  EXPECT_EQ(withoutSpaces(tree.allText()), "StatementName:WangFundUnitsMoney100.00");

  // And pdf.js: the heading, the alt text, the language, the rows, the text outside artifacts once.
  const nlohmann::json view = pdfjsView(kFixture);
  const PdfJsReading reading = readWithPdfJs(view);
  EXPECT_EQ(reading.headings, std::vector<std::string>{"Statement"});
  EXPECT_EQ(reading.alts, std::vector<std::string>{"Issuer logo"});
  ASSERT_EQ(reading.english.size(), 1u);
  EXPECT_EQ(withoutSpaces(reading.english[0]), "Name:Wang");
  EXPECT_EQ(reading.headerRows, 1);
  EXPECT_EQ(reading.dataRows, 1);
  EXPECT_EQ(withoutSpaces(pdfjsText(view)), "StatementName:WangFundUnitsMoney100.00");
}

TEST(StructureChecker, ChecksAnEncryptedFileOpenedWithItsPassword) {
  const TempDir dir;
  const std::string encrypted = dir / "encrypted.pdf";
  // qpdf takes its arguments from a file (@FILE): no password on a command line.
  writeFile(dir / "encrypt.args", "--encrypt\nuser pass\nowner pass\n256\n--\n" + kFixture + "\n" + encrypted + "\n");
  const RunResult made = runProgram({"qpdf", "@" + (dir / "encrypt.args")});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  const RunResult opened = checkTagged(encrypted, passwordFile(dir, "user pass"));
  EXPECT_EQ(opened.exitCode, 0) << opened.out << opened.err;
  const RunResult locked = checkTagged(encrypted);
  EXPECT_EQ(locked.exitCode, 2) << locked.out;
  EXPECT_TRUE(has(locked.err, "invalid password")) << locked.err;
}

// One edit of the file: a text replaced by one of the same length (padded
// with spaces), so that every offset stays right.
struct Edit {
  const char* rule;
  std::string from, to;
  std::vector<std::string> faults;
};

TEST(StructureChecker, NamesTheRuleThatOneEditOfTheFileBreaks) {
  const std::vector<Edit> edits = {
      {"an MCID removed by hand from the content",
       "/P <</MCID 1>> BDC",
       "/P BMC",
       {"page 1: 1 text painting operator(s) outside any tagged sequence or artifact",
        "page 1: the structure tree reaches MCID 1, which the content does not mark"}},
      {"an MCID the structure tree does not reach",
       "/K [1 7]",
       "/K 1",
       {"page 1: MCID 7 is not reached by the structure tree"}},
      {"an MCID reached twice",
       "/S /TD /P 17 0 R /Pg 3 0 R /K 5",
       "/S /TD /P 17 0 R /Pg 3 0 R /K 4",
       {"page 1: MCID 4 is reached 2 times by the structure tree",
        "page 1: MCID 5 is not reached by the structure tree"}},
      {"a parent tree without the element of an MCID",
       "21 0 R 22 0 R 23 0 R 14 0 R]",
       "21 0 R 22 0 R 23 0 R]",
       {"page 1: the parent tree has no element for MCID 7"}},
      {"the grid not an artifact",
       "/Artifact <</Type /Layout>> BDC",
       "/Span BDC",
       {"page 1: 1 path painting operator(s) outside any tagged sequence or artifact"}},
      {"a bold caption's second drawing not an artifact",
       "/Artifact BMC",
       "/Span BMC",
       {"page 1: 'Name: ' is drawn twice at the same place outside an artifact"}},
      {"a figure without /Alt", "/Alt (Issuer logo)", "", {"Figure 23 0 R: a figure without /Alt text"}},
      {"a table row not in a Table",
       "/S /Table",
       "/S /Div",
       {"TR 16 0 R: a table row in Div, not in a Table", "TR 17 0 R: a table row in Div, not in a Table"}},
      {"a table row holding a paragraph",
       "/S /TD /P 17 0 R /Pg 3 0 R /K 4",
       "/S /P /P 17 0 R /Pg 3 0 R /K 4",
       {"TR 17 0 R: a table row holds P, not only TH and TD"}},
      {"a header cell without /Scope",
       "/P 16 0 R /Pg 3 0 R /A << /O /Table /Scope /Column >> /K 2",
       "/P 16 0 R /Pg 3 0 R /K 2",
       {"TH 18 0 R: a header cell without /Scope"}},
      {"not marked", "/Marked true", "/Marked false", {"the catalog has no /MarkInfo << /Marked true >>"}},
      {"no language", "/Lang (zh-CN)", "", {"the catalog's /Lang is None, not 'zh-CN'"}},
      {"the file name shown as title",
       "/DisplayDocTitle true",
       "",
       {"the catalog has no /ViewerPreferences << /DisplayDocTitle true >>"}},
      {"no parent tree",
       "/ParentTree 12 0 R",
       "",
       {"the structure tree root has no /ParentTree", "page 1: /StructParents 0 is not in the parent tree"}},
      {"XMP without pdfuaid:part 1",
       "<pdfuaid:part>1<",
       "<pdfuaid:part>2<",
       {"the XMP metadata's pdfuaid:part is '2', not 1"}},
      {"XMP without dc:title", "Statement</rdf:li>", "</rdf:li>", {"the XMP metadata has no dc:title"}},
      {"no tab order", "/Tabs /S", "", {"page 1: has annotations but no /Tabs /S"}},
      {"a font without /ToUnicode", "/ToUnicode 6 0 R", "", {"5 0 R: font /Helvetica has no /ToUnicode"}},
      {"a widget not in a Form", "/S /Form", "/S /Sect", {"page 1: Widget 20 0 R is in a Sect, not a Form"}},
      {"a widget without /StructParent", "/StructParent 1", "", {"page 1: Widget 20 0 R has no /StructParent"}},
      {"a widget without /TU", "/TU (Registrar signature)", "", {"page 1: Widget 20 0 R has no /TU text"}},
  };
  const std::string fixture = readFile(kFixture);
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.rule);
    const std::size_t at = fixture.find(edit.from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(fixture.find(edit.from, at + 1), std::string::npos) << "the edit's text is not unique";
    std::string edited = fixture;
    std::string to = edit.to;
    to.resize(edit.from.size(), ' ');
    edited.replace(at, edit.from.size(), to);
    const TempDir dir;
    writeFile(dir / "edited.pdf", edited);
    const RunResult checked = checkTagged(dir / "edited.pdf");
    EXPECT_EQ(checked.exitCode, 1) << checked.out << checked.err;
    for (const std::string& fault : edit.faults)
      EXPECT_TRUE(has(checked.out, fault)) << fault << " not in\n" << checked.out;
  }
}

TEST(StructureChecker, FailsAnUntaggedPdfOnEveryCount) {
  const std::string untagged = kAccessibilityDir + "/reference/untagged-statement.pdf";
  const RunResult checked = checkTagged(untagged);
  EXPECT_EQ(checked.exitCode, 1);
  for (const char* fault :
       {"the catalog has no /MarkInfo << /Marked true >>", "the catalog has no /StructTreeRoot",
        "the catalog's /Lang is None, not 'zh-CN'", "the catalog has no /ViewerPreferences << /DisplayDocTitle true >>",
        "the catalog has no /Metadata (XMP with dc:title and pdfuaid:part)",
        "text painting operator(s) outside any tagged sequence or artifact",
        "path painting operator(s) outside any tagged sequence or artifact",
        "image painting operator(s) outside any tagged sequence or artifact",
        "page 1: '温馨提示' is drawn twice at the same place outside an artifact"})
    EXPECT_TRUE(has(checked.out, fault)) << fault << " not in\n" << checked.out;
  const RunResult archival = runProgram({"/usr/bin/python3", BP_PDFA_CHECKER, "--conformance", "A", untagged});
  EXPECT_EQ(archival.exitCode, 1);
  EXPECT_TRUE(has(archival.out, "level A: the catalog has no /StructTreeRoot")) << archival.out;
}

}  // namespace
}  // namespace bp::test
