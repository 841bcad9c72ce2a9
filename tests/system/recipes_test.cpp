// Every code block of the README, of the user's guide (doc/*.md) and of
// HACKING.md, run as a user would run it or said why not: the commands of each
// recipe, taken from the Markdown itself, run in order (the README's, then the
// chapters' in the order of the guide's index) in a folder of their own (laid
// out as the repository's), and their output holds what the text says they
// print.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>

#include "common/app_runner.h"
#include "system/guide_files.h"

namespace bp::test {
namespace {

// One code block of the manual: its file, its line number and its text.
struct Block {
  std::string file;
  int line;
  std::string text;
};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A Markdown file's code blocks: fenced ones, and lines indented by four
// blanks after a blank line (their blank lines inside kept).
std::vector<Block> codeBlocks(const std::string& file, const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream lines(markdown);
  std::string line, text;
  int number = 0, start = 0;
  bool fenced = false, blankBefore = true;
  auto end = [&] {
    while (!text.empty() && text.back() == '\n' && text.size() >= 2 && text[text.size() - 2] == '\n') text.pop_back();
    if (!text.empty()) blocks.push_back({file, start, text});
    text.clear();
  };
  while (std::getline(lines, line)) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (fenced) end();
      fenced = !fenced;
      start = number + 1;
    } else if (fenced) {
      text += line + "\n";
    } else if (line.rfind("    ", 0) == 0 && (blankBefore || !text.empty())) {
      if (text.empty()) start = number;
      text += line.substr(4) + "\n";
    } else if (line.empty() && !text.empty()) {
      text += "\n";
    } else {
      end();
    }
    blankBefore = line.empty();
  }
  end();
  return blocks;
}

enum class Kind {
  Run,         // commands, run in their session
  Transcript,  // "$ " lines are commands, run; the lines after each are what it prints
  Prints,      // what the session's Run block before it prints
  File,        // the text of a file of the sources (`note`)
  Shown,       // no command: a synopsis, a file's or a report's text; `note` says what
  NotRun,      // a command not run here; `note` says why
};

struct Recipe {
  const char* firstLine;
  Kind kind;
  const char* session;  // Run, Transcript, Prints: the shell it runs in
  const char* note = "";
  std::vector<std::string> says = {};  // texts the manual says a Run block prints
};

// The sessions, each one shell in its own folder, in the order they run there.
const std::vector<Recipe> kRecipes = {
    {"scripts/setup && scripts/render-samples", Kind::NotRun, "",
     "installs packages and builds: the machine these tests run on was set up by it, and scripts/test runs "
     "these tests"},
    {"scripts/package", Kind::NotRun, "",
     "installs the package system-wide; tests/system/package_test.cpp checks the package and the programs in it"},
    {"export PATH=$PWD/build/src/app:$PWD/check:$PATH", Kind::Run, "*", "the first commands of every session"},
    // The README's tour: what needs no root, then the mailed and printed runs.
    {"BillPrintZENLOR --keep --pdf statement.pdf examples/statement.txt", Kind::Run, "tour"},
    {"Title:           交易对账单", Kind::Prints, "tour"},
    {"mkdir -p tour && cp examples/statement.txt examples/confirmation.txt examples/certificate.txt tour/", Kind::Run,
     "tour"},
    {"BillPrintZENLOR: 3 of 3 data files: 3 written; 4 pages in 0.1 s, 52.3 documents/s", Kind::Prints, "tour"},
    {"openssl req -x509 -newkey rsa:3072 -noenc -days 30 -subj '/CN=Tour Signer' \\", Kind::Run, "tour"},
    {"certificate.pdf: structure: qpdf --check found no fault", Kind::Prints, "tour"},
    {"openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 30 -subj /CN=localhost \\", Kind::Run,
     "tour_root"},
    {"BillPrintZENLOR: 4 of 4 data files: 4 written; 4 encrypted, 4 mailed; 16 pages in 0.1 s, 36.3 documents/s",
     Kind::Prints, "tour_root"},
    {"doc/examples/print-to-folder.sh tour-printed", Kind::Run, "tour_root"},
    {"scheduler 40561 on tour-printed/cups/cups.sock", Kind::Prints, "tour_root"},
    {"BillPrintZENLOR [options] DATAFILE [DELIMITER-SETTING] [QUOTE-SETTING]", Kind::Shown, "", "a synopsis"},
    {"BillPrintZENLOR /var/spool/bills/4711.txt FieldDelimiter=, TextQualifier=@", Kind::Shown, "",
     "the call a calling program makes: it prints on a printer"},
    {"BillPrintZENLOR --batch [options] [DATAFILE...]", Kind::Shown, "", "a synopsis"},
    {"mkdir -p spool && cp examples/*.txt spool/", Kind::Run, "period"},
    {"BillPrintZENLOR: 4 of 4 data files: 4 written; 16 pages in 0.1 s, 31.3 documents/s", Kind::Prints, "period"},
    {"parallel -S host1,host2,host3 --jobs 1 \\", Kind::NotRun, "", "needs three machines reached by ssh"},
    {"#!/bin/bash", Kind::File, "", "doc/slurm-array.sh"},
    {"BillPrintZENLOR --sign KEY [--sign-pin-file FILE] --pdf PATH [options] DATAFILE ...", Kind::Shown, "",
     "a synopsis"},
    {"{\"path\": \"bills/statement.txt\", \"status\": \"written\", \"kind\": \"1\", \"pages\": 2, \"output\": "
     "\"out/statement.pdf\", \"signed\": true, \"error\": null, \"ms\": 14}",
     Kind::Shown, "", "a report line, for its fields; the batch tests check the report"},
    {"mkdir keys && cd keys", Kind::Run, "signing"},
    {"cd keys", Kind::Run, "signing"},
    {"$ pdfsig signed.pdf", Kind::Transcript, "signing"},
    {"mkdir nssdb", Kind::Run, "signing", "", {"Certificate Validation: Certificate is Trusted."}},
    {"python3 - signed.pdf <<'EOF'", Kind::Run, "signing", "", {"CMS Verification successful"}},
    {"BillPrintZENLOR --pdfa --pdf PATH [--sign KEY ...] [options] DATAFILE ...", Kind::Shown, "", "a synopsis"},
    {"mkdir -p out",
     Kind::Run,
     "files",
     "",
     {"out/statement-archival.pdf: structure: qpdf --check found no fault",
      "out/statement-archival.pdf: PDF/A-2a checks passed", "out/statement-archival.pdf: tagged PDF checks passed",
      "out/statement-encrypted.pdf: encrypted: opened with the password given",
      "out/statement-encrypted.pdf: tagged PDF checks passed", "No syntax or stream encoding errors found",
      "PDF/A-2a checks passed", "R = 6", "file encryption method: AESv3", "温馨提示"}},
    {"BillPrintZENLOR --batch --out DIR --encrypt --mail URL --mail-from ADDRESS --mail-to-field N [options] "
     "[DATAFILE...]",
     Kind::Shown, "", "a synopsis"},
    {"张伟：", Kind::Prints, "mail", "the letter, printed by the message's check"},
    {"mkdir -p mailtest/bills && cp examples/*.txt mailtest/bills/ && cd mailtest", Kind::Run, "mail"},
    {"Postfix 14233 listens on 127.0.0.1:38945", Kind::Prints, "mail"},
    {"$ grep statement.txt mail.jsonl", Kind::Transcript, "mail"},
    {"python3 - postfix/mail/inbox/new/* <<'PY'",
     Kind::Run,
     "mail",
     "",
     {"Subject: 澄岳基金 基金账户余额证明 截至2008年06月30日",
      "Message-Id: <279608d8edecb7775b9cf1d75dd1f91b.2@example.org>", "application/pdf 基金账户余额证明_20080630.pdf",
      "基金账户余额证明\nCertificate of Fund Account"}},
    {"cp ../examples/*.txt bills/",
     Kind::Run,
     "mail",
     "",
     {"BillPrintZENLOR: 4 of 4 data files: 4 written", "certificate.eml", "statement-long.txt"}},
    {"../tests/tools/private-postfix stop postfix", Kind::Run, "mail"},
    {"mkdir -p out && BillPrintZENLOR --keep --pdf out/statement.pdf examples/statement.txt",
     Kind::Run,
     "files",
     "",
     {"Document\n  Figure", "tagged PDF checks passed", "  Figure Alt=澄岳基金标志（ZENLOR FUND）",
      "tagged PDF checks passed"}},
    {"doc/examples/print-to-folder.sh", Kind::Run, "print"},
    {"app          the program: command line, the main window's print job, output files", Kind::Shown, "",
     "the source folders"},
    {"cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo", Kind::NotRun, "",
     "configures and builds a build folder: the one these tests run from was made so"},
    {"cd build && ctest -R 'CommandLine' --output-on-failure", Kind::NotRun, "",
     "runs tests of the build folder: CTest runs them, these among them"},
    {"scripts/test", Kind::NotRun, "", "runs every test, these among them"},
    {"scheduler 40561 on printed/cups/cups.sock", Kind::Prints, "print"},
    // doc/print-files.md
    {"BillPrintZENLOR --batch --print-files DIR [--print-file-size N] [--order list|postcode] [--inserter-code "
     "datamatrix] [--printer NAME] [options] [DATAFILE...]",
     Kind::Shown, "", "a synopsis"},
    {"{\"print_file\": \"pf/20080630-143000-s0-0001.pdf\", \"manifest\": \"pf/20080630-143000-s0-0001.csv\", "
     "\"mailpieces\": 4, \"pages\": 16, \"sheets\": 16, \"sha256\": \"9f2c...\", \"error\": null, \"ms\": 310}",
     Kind::Shown, "", "a print file's report line, for its fields; the batch tests check the report"},
    {"mkdir -p shop && cp examples/*.txt shop/ && cd shop", Kind::Run, "shop"},
    {"BillPrintZENLOR: 4 of 4 data files: 4 in-print-file; 1 print file; 16 pages in 0.3 s, 13.3 documents/s",
     Kind::Prints, "shop"},
    {"pdf=$(ls pf/*.pdf)", Kind::Run, "shop"},
    {"control total: SHA-256 agrees", Kind::Prints, "shop"},
};

// Why a block is not run: the benchmarks' commands and what they print
// take minutes of the whole machine and measure it.
bool isBenchmark(const std::string& first) {
  return first.find("bench/") != std::string::npos || first.find(" vs ") != std::string::npos ||
         first.find("median of 5 turns") != std::string::npos ||
         first.find("this program / the earlier one") != std::string::npos ||
         first.find("batch throughput /") != std::string::npos;
}

// What differs from run to run, the same in the manual and in the output:
// times and rates, process ids and ports, the queue's ids, signing times and
// the byte ranges of a signature.
std::string steady(std::string text) {
  static const std::vector<std::pair<std::regex, std::string>> kVarying = {
      {std::regex(R"(\d+(\.\d+)? s\b)"), "# s"},
      {std::regex(R"(\d+(\.\d+)? documents/s)"), "# documents/s"},
      {std::regex(R"("ms": \d+)"), "\"ms\": #"},
      {std::regex(R"(queued as [0-9A-F]+)"), "queued as #"},
      {std::regex(R"(Postfix \d+ listens on 127\.0\.0\.1:\d+)"), "Postfix # listens on 127.0.0.1:#"},
      {std::regex(R"(scheduler \d+)"), "scheduler #"},
      {std::regex(R"(Signing Time: .*)"), "Signing Time: #"},
      {std::regex(R"(Signed Ranges: .*)"), "Signed Ranges: #"},
  };
  for (const auto& [pattern, with] : kVarying) text = std::regex_replace(text, pattern, with);
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line of `expected` is in a line of `actual`, in the same order.
bool printsInOrder(const std::string& actual, const std::string& expected) {
  const std::vector<std::string> have = linesOf(steady(actual));
  std::size_t at = 0;
  for (const std::string& line : linesOf(steady(expected))) {
    while (at < have.size() && have[at].find(line) == std::string::npos) ++at;
    if (at++ >= have.size()) return false;
  }
  return true;
}

// Every code block of the README, the guide and HACKING.md, in reading order.
const std::vector<Block>& manualBlocks() {
  static const std::vector<Block> blocks = [] {
    std::vector<Block> all;
    for (const GuideFile& file : guideFiles(true)) {
      const std::vector<Block> blocks = codeBlocks(file.name, file.text);
      all.insert(all.end(), blocks.begin(), blocks.end());
    }
    return all;
  }();
  return blocks;
}

const Recipe* recipeFor(const Block& block) {
  for (const Recipe& recipe : kRecipes)
    if (firstLine(block.text) == recipe.firstLine) return &recipe;
  return nullptr;
}

TEST(Recipes, EveryCodeBlockOfTheManualIsRunOrSaysWhyNot) {
  std::set<std::string> seen, files;
  for (const Block& block : manualBlocks()) {
    files.insert(block.file);
    const std::string first = firstLine(block.text);
    const Recipe* recipe = recipeFor(block);
    if (!recipe && isBenchmark(first)) continue;
    EXPECT_TRUE(recipe) << block.file << ":" << block.line << ": a block the recipes do not know: " << first;
    if (recipe) {
      EXPECT_TRUE(seen.insert(first).second) << block.file << ":" << block.line << ": twice: " << first;
    }
    if (recipe && recipe->kind == Kind::File) {
      EXPECT_EQ(block.text, readFile(std::string(BP_SOURCE_DIR "/") + recipe->note)) << recipe->note;
    }
  }
  for (const Recipe& recipe : kRecipes)
    EXPECT_TRUE(seen.count(recipe.firstLine)) << "no block of the manual begins " << recipe.firstLine;
  // The README, HACKING.md and the chapters whose recipes moved out of the
  // README are all read.
  for (const char* file : {"README.md", "HACKING.md", "doc/install.md", "doc/calling.md", "doc/batch.md",
                           "doc/signing.md", "doc/archive-and-encryption.md", "doc/mailing.md", "doc/accessibility.md",
                           "doc/printing.md", "doc/performance.md", "doc/print-files.md"})
    EXPECT_TRUE(files.count(file)) << "no code block read from " << file;
}

// The session's shell script: the manual's blocks, each after a line that
// marks where its output begins.
struct Session {
  std::string script;
  std::vector<std::pair<const Recipe*, std::string>> steps;  // a block run, and its text
};

Session sessionOf(const std::string& name) {
  Session session{"set -e\nexec 2>&1\n", {}};
  for (const Block& block : manualBlocks()) {
    const Recipe* recipe = recipeFor(block);
    if (!recipe || (recipe->session != name && std::string(recipe->session) != "*")) continue;
    if (recipe->kind == Kind::Run || recipe->kind == Kind::Transcript) {
      session.script += "echo '@@@ step " + std::to_string(session.steps.size()) + "'\n";
      if (recipe->kind == Kind::Run) {
        session.script += block.text + "\n";
      } else {
        for (const std::string& line : linesOf(block.text))
          if (line.rfind("$ ", 0) == 0) session.script += line.substr(2) + "\n";
      }
    }
    session.steps.push_back({recipe, block.text});
  }
  return session;
}

// The output of each step run, by the marks.
std::vector<std::string> outputsOf(const std::string& out, std::size_t steps) {
  std::vector<std::string> outputs(steps);
  std::size_t current = steps;
  for (const std::string& line : linesOf(out)) {
    if (line.rfind("@@@ step ", 0) == 0)
      current = std::stoul(line.substr(9));
    else if (current < steps)
      outputs[current] += line + "\n";
  }
  return outputs;
}

struct SessionCase {
  const char* name;
  bool needsRoot;
  const char* cleanup;  // shell commands run after it, whatever happened: what it started, stopped
};

void PrintTo(const SessionCase& session, std::ostream* out) { *out << session.name; }

// The folder laid out as the repository: the folders the recipes use, and
// the samples copied, since recipes delete data files.
void layOutAsTheRepository(const TempDir& dir) {
  for (const char* folder : {"doc", "tests", "check"})
    ASSERT_EQ(::symlink((std::string(BP_SOURCE_DIR "/") + folder).c_str(), (dir / folder).c_str()), 0);
  ASSERT_EQ(::symlink(BP_BINARY_DIR, (dir / "build").c_str()), 0);
  const std::string examples = dir.folder("examples");
  for (const std::string& sample : filesIn(BP_SOURCE_DIR "/examples"))
    writeFile(examples + "/" + sample, readFile(BP_SOURCE_DIR "/examples/" + sample));
}

class RecipeSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(RecipeSession, RunsAsWrittenAndPrintsWhatTheManualSays) {
  const SessionCase& param = GetParam();
  if (param.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "the " << param.name << " recipe runs as root";
  TempDir dir;
  layOutAsTheRepository(dir);
  if (HasFatalFailure()) return;

  const Session session = sessionOf(param.name);
  ASSERT_GT(session.steps.size(), 1u);
  writeFile(dir / "session.sh", session.script);
  EnvChanges env = headlessEnvironment(dir);
  env["PATH"] = std::string(getenv("PATH")) + ":/usr/sbin:/sbin";
  const RunResult run = runProgram({"/bin/bash", "-c", "cd " + dir.path() + " && bash session.sh"}, env, 120);
  writeFile(dir / "cleanup.sh", std::string("cd ") + dir.path() + "\n" + param.cleanup + "\n");
  runProgram({"/bin/bash", dir / "cleanup.sh"}, env, 60);
  ASSERT_EQ(run.exitCode, 0) << session.script << "\n---\n" << run.out << run.err;

  std::size_t ran = 0;  // the output of the Run step before
  std::vector<std::string> outputs = outputsOf(run.out, session.steps.size());
  std::string last;
  for (std::size_t i = 0; i < session.steps.size(); ++i) {
    const auto& [recipe, text] = session.steps[i];
    SCOPED_TRACE(recipe->firstLine);
    const std::string& out = outputs[ran];
    switch (recipe->kind) {
      case Kind::Run:
        ran = i;
        for (const std::string& said : recipe->says)
          EXPECT_TRUE(printsInOrder(outputs[i], said)) << said << "\nnot printed by\n"
                                                       << text << "\n---\n"
                                                       << outputs[i];
        break;
      case Kind::Transcript: {
        ran = i;
        std::string expected;
        for (const std::string& line : linesOf(text))
          if (line.rfind("$ ", 0) != 0) expected += line + "\n";
        EXPECT_TRUE(printsInOrder(outputs[i], expected)) << expected << "\nnot printed, but\n" << outputs[i];
        break;
      }
      case Kind::Prints:
        // the guide's letter stands before the check that prints it
        last = recipe->note[0] ? run.out : out;
        EXPECT_TRUE(printsInOrder(last, text)) << text << "\nnot printed, but\n" << last;
        break;
      default: break;
    }
  }
  // Nothing left running that the session started.
  EXPECT_EQ(runProgram({"pgrep", "-a", "-f", dir.path()}).out, "");
}

// On a busy machine the print recipe's scheduler takes a while before it
// listens: the script waits for it to answer (here a second late), and for
// every job to be completed, before it lists them.
TEST(PrintToFolder, WaitsForASchedulerThatListensLate) {
  if (::geteuid() != 0) GTEST_SKIP() << "the print recipe runs as root";
  TempDir dir;
  layOutAsTheRepository(dir);
  if (HasFatalFailure()) return;
  const std::string slow = dir.folder("slow");
  writeFile(slow + "/cupsd", "#!/bin/sh\nsleep 1\nexec /usr/sbin/cupsd \"$@\"\n");
  ASSERT_EQ(::chmod((slow + "/cupsd").c_str(), 0755), 0);
  EnvChanges env = headlessEnvironment(dir);
  env["PATH"] = slow + ":" BP_BINARY_DIR "/src/app:" + getenv("PATH") + ":/usr/sbin:/sbin";
  const RunResult run =
      runProgram({"/bin/bash", "-c", "cd " + dir.path() + " && doc/examples/print-to-folder.sh"}, env, 120);
  runProgram({"/bin/bash", "-c",
              "cd " + dir.path() +
                  " && [ ! -f printed/cups/cupsd.pid ] || kill \"$(cat "
                  "printed/cups/cupsd.pid)\" 2>/dev/null || true"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(printsInOrder(run.out,
                            "system default destination: folder\njob-1.pdf: title=开放式基金 对账单, pages=2\n"
                            "job-2.pdf: title=开放式基金 开户确认书, pages=1\n"
                            "job-3.pdf: title=开放式基金 对账单, pages=1\n"))
      << run.out;
  EXPECT_EQ(runProgram({"pgrep", "-a", "-f", dir.path()}).out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Manual, RecipeSession,
    ::testing::Values(SessionCase{"period", false, ""}, SessionCase{"signing", false, ""},
                      SessionCase{"files", false, ""}, SessionCase{"shop", false, ""},
                      SessionCase{"mail", true,
                                  "[ ! -f mailtest/postfix/master.pid ] || tests/tools/private-postfix stop "
                                  "mailtest/postfix"},
                      SessionCase{"print", true,
                                  "[ ! -f printed/cups/cupsd.pid ] || kill \"$(cat printed/cups/cupsd.pid)\" "
                                  "2>/dev/null || true"},
                      SessionCase{"tour", false, ""},
                      SessionCase{"tour_root", true,
                                  "[ ! -f tour-postfix/master.pid ] || tests/tools/private-postfix stop tour-postfix\n"
                                  "[ ! -f tour-printed/cups/cupsd.pid ] || kill \"$(cat tour-printed/cups/cupsd.pid)\" "
                                  "2>/dev/null || true"}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::test
