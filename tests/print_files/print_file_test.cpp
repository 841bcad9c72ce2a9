// Print files written from the sample bill data files: checked rule by rule
// (check-pdfvt.py), drawn by poppler as each document's own PDF, drawn by
// Ghostscript and MuPDF without a word, their inserter codes read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "common/test_tools.h"
#include "data/bill_file.h"
#include "data/failure.h"
#include "data/placed_file.h"
#include "engine/passes.h"
#include "job/kind_fonts.h"
#include "job/pdf_form.h"
#include "job/prepared_job.h"
#include "layout/line_breaker.h"
#include "pdf/pdf_passes.h"
#include "print_files/inserter_code.h"
#include "print_files/print_file.h"
#include "text/codec.h"

namespace bp::print_files {
namespace {

const std::string kChecker = std::string(BP_SOURCE_DIR) + "/tests/print_files/check-pdfvt.py";

struct Ran {
  int exit = -1;
  std::string out, err;
};

Ran run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// One sample laid out: its pages, as the batch lays them out, and its own PDF.
struct Sample {
  std::string file, kind;
  engine::PageStore pages;
};

const char* kindName(const std::string& code) {
  return code == "0" ? "confirmation" : code == "1" ? "statement" : "certificate";
}

// The sample's pages; `pdf`: its own PDF written there as --out writes it.
Sample laidOut(const std::string& name, const std::string& pdf = "") {
  std::ifstream in(std::string(BP_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  data::BillFile bill;
  bill.lines.loadFromBytes(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  static layout::Breakers breakers;
  static job::KindFonts kindFonts;
  const job::PreparedJob prepared = job::prepareJob(bill, breakers);
  EXPECT_TRUE(prepared.document) << name;
  Sample sample{name, bill.kind(), engine::generatePass(*prepared.document)};
  if (!pdf.empty()) {
    job::PdfForm form = job::pdfFormFor(*prepared.document, false, nullptr, nullptr);
    form.fixedFonts = kindFonts.of(sample.kind, breakers);
    pdf::writePdf(sample.pages, pdf, form.options());
  }
  return sample;
}

Mailpiece pieceOf(const Sample& sample, int sequence) {
  return {sample.file,
          kindName(sample.kind),
          "ACC" + std::to_string(sequence),
          text::toGb(std::string_view("100037")),
          text::toGb(std::string_view("张三 先生")),
          sequence};
}

// A print file of `samples` in turn, `count` mailpieces; the checker's
// expectations of them in `expect`.
void writePrintFile(const std::vector<Sample>& samples, int count, const std::string& path, const std::string& expect,
                    bool codes = false) {
  PrintFile file(path, {7, codes, "20080630-143000-s0-0007"});
  nlohmann::json pieces = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const Sample& sample = samples[i % samples.size()];
    const Mailpiece piece = pieceOf(sample, i + 1);
    const PlacedPiece placed = file.add(sample.pages, piece);
    EXPECT_EQ(placed.pages, static_cast<int>(sample.pages.pages.size()));
    pieces.push_back({{"DataFile", piece.dataFile},
                      {"Kind", piece.kind},
                      {"Account", piece.account},
                      {"Postcode", "100037"},
                      {"Recipient", "张三 先生"},
                      {"Pages", placed.pages},
                      {"Sheets", placed.sheets},
                      {"Sequence", piece.sequence}});
  }
  EXPECT_EQ(file.mailpieces(), count);
  PrintFile::Finished finished = file.finish();
  ASSERT_EQ(finished.sha256.size(), 64u);
  ASSERT_TRUE(finished.file->placeDurably());
  test::writeFile(expect, pieces.dump());
}

nlohmann::json checked(const std::vector<std::string>& arguments, int exit, std::string* err = nullptr) {
  QStringList args{q(kChecker)};
  for (const std::string& a : arguments) args << q(a);
  const Ran r = run("/usr/bin/python3", args);
  EXPECT_EQ(r.exit, exit) << r.err;
  if (err) *err = r.err;
  return r.out.empty() ? nlohmann::json() : nlohmann::json::parse(r.out);
}

std::vector<QImage> pixels(const std::string& pdf, int first, int last, const test::TempDir& dir,
                           const std::string& name) {
  const Ran r = run("pdftoppm", {"-r", "100", "-png", "-f", QString::number(first), "-l", QString::number(last), q(pdf),
                                 q(dir / name)});
  EXPECT_EQ(r.exit, 0) << r.err;
  std::vector<QImage> pages;
  for (int p = first; p <= last; ++p) {
    QImage image;  // pdftoppm pads the number to the last page's digits
    for (int width = 1; width <= 4 && image.isNull(); ++width)
      image.load(q(dir / name) + "-" + QString::number(p).rightJustified(width, '0') + ".png");
    EXPECT_FALSE(image.isNull()) << name << " page " << p;
    pages.push_back(image);
  }
  return pages;
}

const std::vector<std::string> kSamples = {"statement.txt", "confirmation.txt", "certificate.txt",
                                           "statement-long.txt"};

class PrintFileTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

TEST_F(PrintFileTest, SamplesPassTheRulesAndDrawAsTheirOwnPdfs) {
  std::vector<Sample> samples;
  for (const std::string& name : kSamples) samples.push_back(laidOut(name, dir_ / (name + ".pdf")));
  const std::string file = dir_ / "print.pdf", expect = dir_ / "print.json";
  writePrintFile(samples, static_cast<int>(samples.size()), file, expect);
  const nlohmann::json counts = checked({file, "--expect", expect}, 0);
  EXPECT_GT(counts.value("forms", 0), 0);
  EXPECT_EQ(counts.value("images", 0), 3);  // the logo and the two seals
  // Poppler draws ICC-based images as the CMYK output intent would print
  // them (a proof); the pages are compared as drawn for the screen, without it.
  const std::string screen = dir_ / "screen.pdf";
  const Ran unproofed = run("/usr/bin/python3", {"-c",
                                                 "import pikepdf, sys\n"
                                                 "pdf = pikepdf.open(sys.argv[1])\n"
                                                 "del pdf.Root['/OutputIntents']\n"
                                                 "pdf.save(sys.argv[2])\n",
                                                 q(file), q(screen)});
  ASSERT_EQ(unproofed.exit, 0) << unproofed.err;
  int first = 1;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    const int last = first + static_cast<int>(sample.pages.pages.size()) - 1;
    const std::vector<QImage> own = pixels(dir_ / (sample.file + ".pdf"), 1, last - first + 1, dir_, sample.file);
    const std::vector<QImage> printed = pixels(screen, first, last, dir_, "print");
    for (std::size_t p = 0; p < own.size(); ++p) EXPECT_TRUE(own[p] == printed[p]) << "page " << p + 1;
    first = last + 1;
  }
  // Drawn without a warning or error; Debian's MuPDF, built without colour
  // management, says so of any ICC profile.
  struct Drawer {
    const char* program;
    QStringList arguments;
  } const drawers[] = {
      {"gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", q(file)}},
      {"mutool", {"draw", "-q", "-o", q(dir_ / "mu-%d.png"), "-r", "30", q(file)}},
  };
  for (const Drawer& d : drawers) {
    const Ran r = run(d.program, d.arguments);
    EXPECT_EQ(r.exit, 0) << d.program;
    std::string said = r.out + r.err;
    if (const std::size_t at = said.find("warning: ICC support is not available\n"); at != std::string::npos)
      said.erase(at, 38);
    EXPECT_EQ(said, "") << d.program;
  }
}

TEST_F(PrintFileTest, TheCheckerFailsAFileBreakingTheRules) {
  const Sample sample = laidOut("statement.txt", dir_ / "own.pdf");
  const std::string file = dir_ / "print.pdf", expect = dir_ / "print.json";
  writePrintFile({sample}, 3, file, expect);
  // The second mailpiece's DPart taken out of the tree.
  const Ran cut = run("/usr/bin/python3", {"-c",
                                           "import pikepdf, sys\n"
                                           "pdf = pikepdf.open(sys.argv[1])\n"
                                           "row = pdf.Root.DPartRoot.DPartRootNode.DParts[0]\n"
                                           "del row[1]\n"
                                           "pdf.save(sys.argv[2])\n",
                                           q(file), q(dir_ / "cut.pdf")});
  ASSERT_EQ(cut.exit, 0) << cut.err;
  struct Case {
    std::string file, expect, message;
  } const cases[] = {
      {dir_ / "own.pdf", "", "the catalog has no /DPartRoot"},
      {dir_ / "own.pdf", "", "XMP pdfvtid:GTS_PDFVTVersion is not PDF/VT-1"},
      {dir_ / "own.pdf", "", "0 output intents /GTS_PDFX"},
      {dir_ / "own.pdf", "", "page 1 has no /TrimBox"},
      {dir_ / "own.pdf", "", "holds tags"},
      {dir_ / "cut.pdf", expect, "record 2: pages 5-6, where page 3 comes next"},
      {dir_ / "cut.pdf", expect, "2 records, 3 expected"},
      {dir_ / "cut.pdf", expect, "page 3 is in no record"},
      {dir_ / "cut.pdf", expect, "page 4 is in no record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.message);
    std::string err;
    std::vector<std::string> arguments{c.file};
    if (!c.expect.empty()) arguments.insert(arguments.end(), {"--expect", c.expect});
    checked(arguments, 1, &err);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  checked({file, "--expect", expect}, 0);
}

// What repeats is in the file once, however many mailpieces it holds.
TEST_F(PrintFileTest, TenAndAThousandMailpiecesHoldTheSameFontsImagesAndForms) {
  std::vector<Sample> samples;
  for (const std::string& name : {"statement.txt", "confirmation.txt", "certificate.txt"})
    samples.push_back(laidOut(name));
  writePrintFile(samples, 10, dir_ / "ten.pdf", dir_ / "ten.json");
  writePrintFile(samples, 1000, dir_ / "thousand.pdf", dir_ / "thousand.json");
  const nlohmann::json counts =
      checked({dir_ / "thousand.pdf", "--expect", dir_ / "thousand.json", "--same-resources", dir_ / "ten.pdf"}, 0);
  EXPECT_EQ(counts.value("pages", 0), 334 * 2 + 333 + 333);  // the statement has two pages
  test::expectSoundPdf(dir_ / "thousand.pdf");
}

TEST_F(PrintFileTest, EverySheetsInserterCodeReadsBack) {
  const std::vector<Sample> samples = {laidOut("statement.txt"), laidOut("certificate.txt"),
                                       laidOut("confirmation.txt")};
  const std::string file = dir_ / "coded.pdf";
  writePrintFile(samples, 3, file, dir_ / "coded.json", true);
  checked({file, "--expect", dir_ / "coded.json"}, 0);
  int page = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int sheets = static_cast<int>(samples[i].pages.pages.size());
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      ++page;
      // The code's corner of the sheet at 200 dpi, with a margin: dmtxread
      // searching a whole page takes seconds, which a busy machine stretches
      // past any limit.
      const std::string sheetImage = dir_ / ("sheet-" + std::to_string(page));
      const QString number = QString::number(page);
      const Ran drawn = run("pdftoppm", {"-r", "200", "-gray", "-f", number, "-l", number, "-x", "40", "-y", "2160",
                                         "-W", "180", "-H", "180", "-png", "-singlefile", q(file), q(sheetImage)});
      ASSERT_EQ(drawn.exit, 0) << drawn.err;
      const Ran read = run("dmtxread", {"-N1", "-m", "20000", q(sheetImage + ".png")});
      EXPECT_EQ(read.out, codeText({7, static_cast<int>(i) + 1, sheet, sheets})) << "page " << page << read.err;
    }
  }
}

TEST_F(PrintFileTest, UnfinishedOrUnwritableLeavesNothing) {
  const Sample sample = laidOut("certificate.txt");
  {
    PrintFile file(dir_ / "gone.pdf", {});
    file.add(sample.pages, pieceOf(sample, 1));
    EXPECT_THROW(file.add(engine::PageStore{}, pieceOf(sample, 2)), data::Failure);
    EXPECT_EQ(file.mailpieces(), 1);
  }
  EXPECT_FALSE(test::fileExists(dir_ / "gone.pdf"));
  EXPECT_THROW(PrintFile(dir_ / "no-such-folder/print.pdf", {}), data::Failure);
}

}  // namespace
}  // namespace bp::print_files
