// Bad bill data files and paths, run end to end on the program as it runs
// unattended: each ends with a document or with exactly one line on standard
// error, and the data file survives every failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "data/line_list.h"
#include "fault_runner.h"
#include "text/codec.h"

namespace bp::test {
namespace {

enum class Place {
  File,        // argument 1 names the data file
  Missing,     // ... a file that is not there
  EmptyPath,   // argument 1 is empty
  BlankPath,   // argument 1 holds blanks only
  Folder,      // ... names a folder
  Unreadable,  // ... names a file the program's user may not read
};

struct InputCase {
  const char* name;
  std::function<std::string()> bytes = [] { return BillFile().bytes(); };
  Place place = Place::File;
  std::string message = {};             // the one line on standard error ("%p" = argument 1); "" = none
  std::string document = {};            // the document made; "" = none
  std::vector<std::string> shows = {};  // texts on its pages (UTF-8)
  std::vector<std::string> hides = {};  // texts not on them
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

std::string gb(std::string_view utf8) { return text::toGb(utf8); }

BillFile kind(std::string k) {
  BillFile file;
  file.kind = std::move(k);
  return file;
}

BillFile dated(std::string k, std::string start, std::string end) {
  BillFile file = kind(std::move(k));
  file.startDate = std::move(start);
  file.endDate = std::move(end);
  return file;
}

// The bytes of a file with one more record line at its end.
std::function<std::string()> plusLine(std::string k, std::string line) {
  return [k, line] { return kind(k).bytes() + line + "\r\n"; };
}

// Bytes from a fixed pseudo-random sequence, drawn from `alphabet`.
std::string scrambled(std::size_t size, const std::string& alphabet, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = alphabet[(seed >> 16) % alphabet.size()];
  }
  return bytes;
}

std::string everyByte() {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  return all;
}

// Printable ASCII without the quote and the delimiter, and every byte above it.
std::string fieldBytes() {
  std::string bytes;
  for (int c = 33; c < 256; ++c)
    if (c != '"' && c != ',' && c != 127) bytes += static_cast<char>(c);
  return bytes;
}

// A statement whose every value is garbage: invalid GB2312, stray half characters.
std::string garbageFields() {
  std::uint32_t seed = 7;
  auto record = [&](char type, int count) {
    std::string line = std::string("\"") + type + "\"";
    for (int n = 2; n <= count; ++n) line += ",\"" + scrambled(24, fieldBytes(), seed++) + "\"";
    return line + "\r\n";
  };
  std::string text = "1\r\n0\r\n20080401\r\n20080630\r\n" + record('1', 41);
  for (int i = 0; i < 3; ++i) text += record('2', 27) + record('3', 29);
  return text;
}

// Every record line with one more field of `size` bytes at its end.
std::string withLongLastFields(const std::string& text, std::size_t size) {
  std::string result;
  std::size_t start = 0;
  for (int line = 0; start < text.size(); ++line) {
    const std::size_t end = text.find("\r\n", start);
    result += text.substr(start, end - start);
    if (line >= 4) result += ",\"" + std::string(size, 'x') + "\"";
    result += "\r\n";
    start = end + 2;
  }
  return result;
}

// The file with an investor name of `size` bytes of Chinese.
std::string withLongName(std::string text, std::size_t size) {
  const std::string name = "\"" + gb(kInvestorName) + "\"";
  std::string longer;
  while (longer.size() < size) longer += gb("张");
  text.replace(text.find(name), name.size(), "\"" + longer + "\"");
  return text;
}

// A certificate filled up with record lines of no type to `size` bytes.
std::string certificateOfSize(std::size_t size) {
  std::string text = kind("2").bytes();
  const std::string filler = std::string(4094, '-') + "\r\n";
  while (text.size() + filler.size() <= size) text += filler;
  if (text.size() + 2 <= size) text += std::string(size - text.size() - 2, '-') + "\r\n";
  text.resize(size, '-');
  return text;
}

// Under the capacity in bytes, over it once every LF counts as CR LF.
std::string lfLinesOverCapacity() {
  const std::size_t lines = data::LineList::kCapacity / 3;
  std::string text;
  text.reserve(lines * 3);
  for (std::size_t i = 0; i < lines; ++i) text += "ab\n";
  return text;
}

const std::size_t kCapacity = data::LineList::kCapacity;
const char* const kNoHolding41 = "mdtTemp2: Field 'c_col41' not found.";
const char* const kNoTransaction41 = "mdtTemp3: Field 'c_col41' not found.";

class InputFaultTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputFaultTest, EndsWithTheDocumentOrOneMessage) {
  const InputCase& c = GetParam();
  TempDir dir;
  const std::string bystander = dir / "other.txt";
  writeFile(bystander, kind("2").bytes());
  const std::string out = dir.folder("out");
  openToAll(out);
  const std::string pdf = out + "/out.pdf";
  const std::string dump = out + "/pages.json";

  std::string data = dir / "bill.txt";
  if (c.place == Place::File || c.place == Place::Unreadable) writeFile(data, c.bytes());
  if (c.place == Place::Unreadable) lockFor(data, false);
  if (c.place == Place::Folder) data = dir.folder("bills");
  std::string argument1 = data;
  if (c.place == Place::Missing) argument1 = data = dir / "missing.txt";
  if (c.place == Place::EmptyPath) argument1 = "";
  if (c.place == Place::BlankPath) argument1 = " \t ";

  const std::vector<std::string> args{"--pdf",          pdf, "--dump-pages", dump, argument1, "FieldDelimiter=,",
                                      "TextQualifier=@"};
  const EnvChanges env = unattendedEnvironment(dir);
  const RunResult run = c.place == Place::Unreadable ? runAppAsUser(args, env) : runApp(args, env);

  const std::string message = substituted(c.message, "%p", data);
  const bool failed = !message.empty();
  EXPECT_EQ(run.exitCode, failed ? 1 : 0);
  EXPECT_EQ(run.err, failed ? errLine(message) : "");
  EXPECT_TRUE(fileExists(bystander));
  if (c.place == Place::File || c.place == Place::Unreadable) {
    EXPECT_EQ(fileExists(data), failed) << "the data file stays exactly when the job fails";
  }
  if (c.place == Place::Folder) {
    EXPECT_TRUE(fileExists(data));
  }

  const PageDump pages = readDump(dump);
  EXPECT_EQ(pages.documentName(), c.document);
  EXPECT_EQ(fileExists(pdf), !c.document.empty());
  if (!c.document.empty()) {
    EXPECT_EQ(pdfInfo(pdf).pages, pages.pages);
  }
  for (const std::string& text : c.shows) EXPECT_NE(pages.texts.find(text), std::string::npos) << text;
  for (const std::string& text : c.hides) EXPECT_EQ(pages.texts.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InputFaultTest,
    ::testing::Values(InputCase{.name = "missing_file", .place = Place::Missing, .message = "Cannot open file %p."},
                      InputCase{.name = "empty_path", .place = Place::EmptyPath, .message = "Cannot open file "},
                      InputCase{.name = "blank_path", .place = Place::BlankPath, .message = "Cannot open file "},
                      InputCase{.name = "folder", .place = Place::Folder, .message = "Cannot open file %p."},
                      InputCase{
                          .name = "unreadable_file", .place = Place::Unreadable, .message = "Cannot open file %p."}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Contents, InputFaultTest,
    ::testing::Values(
        InputCase{.name = "empty_file", .bytes = [] { return std::string(); }},
        InputCase{.name = "binary_garbage", .bytes = [] { return scrambled(std::size_t{256} * 1024, everyByte(), 1); }},
        InputCase{.name = "utf8_byte_order_mark", .bytes = [] { return "\xEF\xBB\xBF" + kind("2").bytes(); }},
        InputCase{.name = "utf16_byte_order_mark", .bytes = [] { return "\xFF\xFE" + kind("2").bytes(); }},
        InputCase{.name = "kind_3", .bytes = [] { return kind("3").bytes(); }},
        InputCase{.name = "garbage_in_every_field", .bytes = garbageFields, .document = "statement"},
        InputCase{.name = "lines_of_100000_bytes",
                  .bytes = [] { return withLongLastFields(kind("1").bytes(), 100000); },
                  .document = "statement",
                  .shows = {kInvestorName, "澄岳成长混合", "ZL0001234567"}},
        // The name fills most of the 4096 bytes read of its line.
        InputCase{.name = "name_of_3000_bytes",
                  .bytes = [] { return withLongLastFields(withLongName(kind("1").bytes(), 3000), 100000); },
                  .document = "statement",
                  .shows = {"张张张张", "ZL0001234567"}},
        // Cut inside the name, which becomes the last field read and is not used.
        InputCase{.name = "name_of_100000_bytes",
                  .bytes = [] { return withLongName(kind("1").bytes(), 100000); },
                  .document = "statement",
                  .shows = {"张三丰先生"},
                  .hides = {"张张"}},
        InputCase{.name = "at_capacity",
                  .bytes = [] { return certificateOfSize(kCapacity); },
                  .document = "certificate",
                  .shows = {kInvestorName}},
        InputCase{.name = "over_capacity",
                  .bytes = [] { return certificateOfSize(kCapacity + 1); },
                  .message = "Text exceeds memo capacity."},
        InputCase{.name = "over_capacity_with_lf_line_ends",
                  .bytes = lfLinesOverCapacity,
                  .message = "Text exceeds memo capacity."}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Records, InputFaultTest,
                         ::testing::Values(InputCase{.name = "statement_holding_of_41_fields",
                                                     .bytes = plusLine("1", recordOf('2', 41)),
                                                     .message = kNoHolding41},
                                           InputCase{.name = "certificate_holding_of_41_fields",
                                                     .bytes = plusLine("2", recordOf('2', 41)),
                                                     .message = kNoHolding41},
                                           InputCase{.name = "confirmation_ignores_holding_of_41_fields",
                                                     .bytes = plusLine("0", recordOf('2', 41)),
                                                     .document = "confirmation"},
                                           InputCase{.name = "statement_transaction_of_41_fields",
                                                     .bytes = plusLine("1", recordOf('3', 41)),
                                                     .message = kNoTransaction41},
                                           InputCase{.name = "confirmation_transaction_of_41_fields",
                                                     .bytes = plusLine("0", recordOf('3', 41)),
                                                     .message = kNoTransaction41},
                                           InputCase{.name = "certificate_ignores_transaction_of_41_fields",
                                                     .bytes = plusLine("2", recordOf('3', 41)),
                                                     .document = "certificate"},
                                           InputCase{.name = "statement_holding_of_40_fields",
                                                     .bytes = plusLine("1", recordOf('2', 40)),
                                                     .document = "statement",
                                                     .shows = {"v27"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the certificate turns the end date into numbers; the other two print
// the date text as it stands.
INSTANTIATE_TEST_SUITE_P(
    Dates, InputFaultTest,
    ::testing::Values(InputCase{.name = "statement_end_date_with_letters",
                                .bytes = [] { return dated("1", "20080401", "2008xx30").bytes(); },
                                .document = "statement",
                                .shows = {"截止日期：2008年xx月30日", "起止日期：2008年04月01日至2008年xx月30日"}},
                      InputCase{.name = "confirmation_end_date_with_letters",
                                .bytes = [] { return dated("0", "20080401", "2008xx30").bytes(); },
                                .document = "confirmation",
                                .shows = {"起止日期：2008-04-01至2008-xx-30"}},
                      InputCase{.name = "certificate_end_date_with_letters",
                                .bytes = [] { return dated("2", "20080401", "2008xx30").bytes(); },
                                .message = "'xx' is not a valid integer value."},
                      InputCase{.name = "certificate_end_date_short",
                                .bytes = [] { return dated("2", "20080401", "2008").bytes(); },
                                .message = "'' is not a valid integer value."},
                      InputCase{.name = "certificate_end_date_day_then_blank",
                                .bytes = [] { return dated("2", "20080401", "2008063 ").bytes(); },
                                .message = "'3 ' is not a valid integer value."},
                      InputCase{.name = "certificate_end_date_blank_after_eight",
                                .bytes = [] { return dated("2", "20080401", "20080630 ").bytes(); },
                                .document = "certificate",
                                .shows = {"2008年6月30日"}},
                      InputCase{.name = "statement_end_date_missing",
                                .bytes = [] { return dated("1", "20080401", "").bytes(); },
                                .document = "statement",
                                .shows = {"截止日期：年月日"}},
                      InputCase{.name = "statement_start_date_with_letters",
                                .bytes = [] { return dated("1", "2008Apr1", "20080630").bytes(); },
                                .document = "statement",
                                .shows = {"起止日期：2008年Ap月r1日至2008年06月30日"}},
                      InputCase{.name = "confirmation_start_date_with_letters",
                                .bytes = [] { return dated("0", "2008Apr1", "20080630").bytes(); },
                                .document = "confirmation",
                                .shows = {"起止日期：2008-Ap-r1至2008-06-30"}},
                      InputCase{.name = "certificate_start_date_with_letters",
                                .bytes = [] { return dated("2", "2008Apr1", "20080630").bytes(); },
                                .document = "certificate",
                                .shows = {"2008年6月30日"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A path holding terminal controls (here: a colour and a window title) is
// shown with them escaped, as the batch report writes them.
TEST(InputFault, ThePathsControlCharactersAreShownEscaped) {
  TempDir dir;
  const std::string name = "bill\x1b[31m\x1b]0;done\x07\x9b\x7f.txt";
  const RunResult run = runApp({"--pdf", dir / "out.pdf", dir / name}, unattendedEnvironment(dir));
  EXPECT_EQ(run.exitCode, 1);
  // The name is not UTF-8 (the lone 0x9B), so it reads as GB2312: 0x9B 0x7F is no character there.
  EXPECT_EQ(run.err,
            errLine("Cannot open file " + dir / "bill\\u001b[31m\\u001b]0;done\\u0007\xEF\xBF\xBD\\u007f.txt."));
  const std::string utf8Name = "bill\x1b[31m\xC2\x9B\t.txt";  // U+009B, the terminal's one-byte CSI
  const RunResult utf8 = runApp({"--pdf", dir / "out.pdf", dir / utf8Name}, unattendedEnvironment(dir));
  EXPECT_EQ(utf8.err, errLine("Cannot open file " + dir / "bill\\u001b[31m\\u009b\\t.txt."));
}

}  // namespace
}  // namespace bp::test
