// The Debian package the build makes (CPack, the package_build test before
// these): what it holds, what it depends on, that lintian finds no error in
// it, and that the program taken out of it makes the samples' PDFs as the
// build's own program does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "common/app_runner.h"

namespace bp::test {
namespace {

const std::string kPackage = BP_PACKAGE_PATH;

// The user's guide as the package holds it beside the README: the folders of
// the sources it comes from, and the endings of its files there.
std::vector<std::pair<std::string, std::string>> guideFolders() { return {{"doc", ".md"}, {"doc/images", ".png"}}; }

std::string packageField(const std::string& field) {
  const RunResult run = runProgram({"dpkg-deb", "-f", kPackage, field});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out.substr(0, run.out.find_last_not_of('\n') + 1);
}

// The package names in a Depends field, without versions.
std::set<std::string> dependedOn(const std::string& depends) {
  std::set<std::string> names;
  static const std::regex kName(R"((?:^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
  for (std::sregex_iterator it(depends.begin(), depends.end(), kName), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

// The packages holding each library of these file names.
std::map<std::string, std::set<std::string>> packagesHolding(const std::vector<std::string>& sonames) {
  std::vector<std::string> argv{"dpkg-query", "-S"};
  for (const std::string& soname : sonames) argv.push_back("*/" + soname);
  const RunResult run = runProgram(argv);
  std::map<std::string, std::set<std::string>> holders;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {  // "libc6:amd64: /lib/x86_64-linux-gnu/libc.so.6"
    const std::string file = line.substr(line.find_last_of('/') + 1);
    holders[file].insert(line.substr(0, line.find_first_of(":,")));
  }
  return holders;
}

// The libraries the program names as needed (the ELF dynamic section).
std::vector<std::string> neededLibraries(const std::string& program) {
  const RunResult run = runProgram({"readelf", "-d", program});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> libraries;
  static const std::regex kNeeded(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (std::sregex_iterator it(run.out.begin(), run.out.end(), kNeeded), end; it != end; ++it)
    libraries.push_back((*it)[1]);
  return libraries;
}

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(fileExists(kPackage)) << kPackage << " was not built"; }
};

TEST_F(Package, NamesTheBuildsVersion) {
  EXPECT_EQ(packageField("Package"), "billprintzenlor");
  EXPECT_EQ(packageField("Version"), BP_VERSION);
  EXPECT_EQ(packageField("Architecture"), BP_PACKAGE_ARCHITECTURE);
  EXPECT_EQ(std::filesystem::path(kPackage).filename().string(),
            "billprintzenlor_" BP_VERSION "_" BP_PACKAGE_ARCHITECTURE ".deb");
}

TEST_F(Package, HoldsTheProgramItsManualPageAndItsDocumentation) {
  const RunResult run = runProgram({"dpkg-deb", "-c", kPackage});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, std::string> files;  // path -> mode and owner
  std::istringstream lines(run.out);
  for (std::string mode, owner, size, date, time, path; lines >> mode >> owner >> size >> date >> time >> path;) {
    if (mode[0] == 'd')
      EXPECT_EQ(mode + " " + owner, "drwxr-xr-x root/root") << path;
    else
      files[path] = mode + " " + owner;
  }
  std::map<std::string, std::string> expected = {
      {"./usr/bin/BillPrintZENLOR", "-rwxr-xr-x root/root"},
      {"./usr/bin/billprintzenlor-check", "-rwxr-xr-x root/root"},
      {"./usr/share/billprintzenlor/check/check-pdfa.py", "-rwxr-xr-x root/root"},
      {"./usr/share/billprintzenlor/check/check-tagged.py", "-rwxr-xr-x root/root"},
      {"./usr/share/billprintzenlor/check/qpdf_objects.py", "-rw-r--r-- root/root"},
      {"./usr/lib/" BP_LIBRARY_ARCHITECTURE "/billprintzenlor/billprintzenlor-security.so", "-rw-r--r-- root/root"},
      {"./usr/lib/" BP_LIBRARY_ARCHITECTURE "/billprintzenlor/billprintzenlor-mail.so", "-rw-r--r-- root/root"},
      {"./usr/share/man/man1/BillPrintZENLOR.1.gz", "-rw-r--r-- root/root"},
      {"./usr/share/doc/billprintzenlor/README.md", "-rw-r--r-- root/root"},
      {"./usr/share/doc/billprintzenlor/copyright", "-rw-r--r-- root/root"},
      {"./usr/share/doc/billprintzenlor/changelog.gz", "-rw-r--r-- root/root"},
  };
  for (const auto& [folder, ending] : guideFolders())
    for (const std::string& name : filesIn(BP_SOURCE_DIR "/" + folder))
      if (name.ends_with(ending))
        expected["./usr/share/doc/billprintzenlor/" + folder + "/" + name] = "-rw-r--r-- root/root";
  EXPECT_EQ(files, expected);

  // The documentation as it is in the sources, the manual page and the
  // changelog gzipped.
  TempDir dir;
  ASSERT_EQ(runProgram({"dpkg-deb", "-x", kPackage, dir.path()}).exitCode, 0);
  const std::string doc = dir / "usr/share/doc/billprintzenlor/";
  EXPECT_EQ(readFile(doc + "README.md"), readFile(BP_SOURCE_DIR "/README.md"));
  for (const auto& [folder, ending] : guideFolders())
    for (const std::string& name : filesIn(BP_SOURCE_DIR "/" + folder))
      if (name.ends_with(ending)) {
        EXPECT_EQ(readFile(doc + folder + "/" + name), readFile(BP_SOURCE_DIR "/" + folder + "/" + name)) << name;
      }
  EXPECT_EQ(readFile(doc + "copyright"), readFile(BP_SOURCE_DIR "/doc/copyright"));
  EXPECT_EQ(runProgram({"zcat", doc + "changelog.gz"}).out, readFile(BP_SOURCE_DIR "/doc/changelog"));
  EXPECT_EQ(runProgram({"zcat", dir / "usr/share/man/man1/BillPrintZENLOR.1.gz"}).out,
            readFile(BP_SOURCE_DIR "/doc/BillPrintZENLOR.1"));
}

TEST_F(Package, DependsOnTheProgramsLibrariesFontsAndCups) {
  TempDir dir;
  ASSERT_EQ(runProgram({"dpkg-deb", "-x", kPackage, dir.path()}).exitCode, 0);
  const std::set<std::string> depends = dependedOn(packageField("Depends"));
  // libcups is loaded when a job first prints, so the binary does not name it;
  // the fonts are found through fontconfig.
  for (const char* name : {"libcups2", "fonts-arphic-uming", "fonts-liberation2", "fonts-wine", "libqt6printsupport6"})
    EXPECT_TRUE(depends.count(name)) << name << " missing from " << packageField("Depends");
  const std::vector<std::string> libraries = neededLibraries(dir / "usr/bin/BillPrintZENLOR");
  EXPECT_GE(libraries.size(), 5u);
  std::map<std::string, std::set<std::string>> holders = packagesHolding(libraries);
  for (const std::string& library : libraries) {
    const std::set<std::string>& packages = holders[library];
    EXPECT_TRUE(std::any_of(packages.begin(), packages.end(), [&](const std::string& p) { return depends.count(p); }))
        << library << " (in " << ::testing::PrintToString(packages) << ") is not depended on";
  }
}

// The libraries loaded when a job first needs them are not in the program's
// list, so the package names them itself: what every job may load (libcups)
// as a dependency, what only signing jobs load as a recommendation. libcrypto
// is needed by the signing and encryption module, GMime by the mailing
// module: dependencies of their own.
TEST_F(Package, NamesTheLibrariesLoadedAtRunTime) {
  TempDir dir;
  ASSERT_EQ(runProgram({"dpkg-deb", "-x", kPackage, dir.path()}).exitCode, 0);
  const std::vector<std::string> linked = neededLibraries(dir / "usr/bin/BillPrintZENLOR");
  const std::set<std::string> depends = dependedOn(packageField("Depends"));
  const std::set<std::string> recommends = dependedOn(packageField("Recommends"));
  struct Loaded {
    const char* soname;
    const char* package;
    bool required;
  };
  for (const Loaded& l : {Loaded{"libcups.so.2", "libcups2", true}, Loaded{"libcurl.so.4", "libcurl4", false},
                          Loaded{"libp11.so.3", "libp11-3", false}, Loaded{"libcrypto.so.3", "libssl3", true},
                          Loaded{"libgmime-3.0.so.0", "libgmime-3.0-0", true}}) {
    EXPECT_EQ(std::count(linked.begin(), linked.end(), l.soname), 0) << l.soname << " is linked";
    EXPECT_TRUE((l.required ? depends : recommends).count(l.package))
        << l.package << " missing from " << (l.required ? "Depends" : "Recommends");
  }
}

// billprintzenlor-check out of the package runs the checkers installed
// beside each other, the same files the tests run from the sources, on what
// each file declares: archival at level A, encrypted with its password.
TEST_F(Package, ExtractedCheckerChecksWhatEachFileDeclares) {
  TempDir dir;
  const std::string root = dir.folder("root");
  ASSERT_EQ(runProgram({"dpkg-deb", "-x", kPackage, root}).exitCode, 0);
  for (const char* name : {"check-pdfa.py", "check-tagged.py", "qpdf_objects.py"})
    EXPECT_EQ(readFile(root + "/usr/share/billprintzenlor/check/" + name),
              readFile(std::string(BP_SOURCE_DIR "/check/") + name))
        << name;
  EXPECT_NE(dependedOn(packageField("Depends")).count("python3"), 0u);
  const std::set<std::string> recommends = dependedOn(packageField("Recommends"));
  for (const char* name : {"qpdf", "python3-fonttools", "openssl"}) EXPECT_TRUE(recommends.count(name)) << name;

  const EnvChanges env = headlessEnvironment(dir);
  const std::string data = dir / "statement.txt", archival = dir / "archival.pdf", encrypted = dir / "encrypted.pdf";
  writeFile(data, readFile(BP_SOURCE_DIR "/examples/statement.txt"));
  ASSERT_EQ(runApp({"--keep", "--pdfa", "--pdf", archival, data}, env).exitCode, 0);
  ASSERT_EQ(runApp({"--keep", "--encrypt", "--pdf", encrypted, data}, env).exitCode, 0);
  writeSecretFile(dir / "password.txt", "120036\n");  // the statement's own: its identity number's last six
  const std::string checker = root + "/usr/bin/billprintzenlor-check";

  const RunResult checked = runProgram({checker, archival}, env);
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("PDF/A-2a checks passed"), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("tagged PDF checks passed"), std::string::npos) << checked.out;

  const RunResult locked = runProgram({checker, encrypted}, env);
  EXPECT_EQ(locked.exitCode, 2);
  EXPECT_NE(locked.out.find("give its password with --password-file"), std::string::npos) << locked.out;
  const RunResult opened = runProgram({checker, "--password-file", dir / "password.txt", encrypted}, env);
  EXPECT_EQ(opened.exitCode, 0) << opened.out << opened.err;
  EXPECT_NE(opened.out.find("tagged PDF checks passed"), std::string::npos) << opened.out;
  EXPECT_EQ(opened.out.find("PDF/A"), std::string::npos) << opened.out;
}

TEST_F(Package, LintianFindsNoError) {
  const RunResult run = runProgram({"lintian", "--fail-on", "error", kPackage}, {}, 300);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_FALSE(std::regex_search(run.out, std::regex("(^|\n)E: "))) << run.out;
}

// The program out of the package, on copies of the three samples: the same
// pages and text as the build's own program, no path of the build inside it,
// and the version of the package.
TEST_F(Package, ExtractedProgramMakesTheSamples) {
  TempDir dir;
  const std::string root = dir.folder("root");
  ASSERT_EQ(runProgram({"dpkg-deb", "-x", kPackage, root}).exitCode, 0);
  const std::string program = root + "/usr/bin/BillPrintZENLOR";
  const std::string bytes = readFile(program);
  EXPECT_EQ(bytes.find(BP_SOURCE_DIR), std::string::npos) << "a path of the source or build folder in the program";
  const EnvChanges env = headlessEnvironment(dir);
  const RunResult version = runProgram({program, "--version"}, env);
  EXPECT_EQ(version.out, "BillPrintZENLOR " + packageField("Version") + "\n");
  for (const std::string sample : {"statement", "confirmation", "certificate"}) {
    SCOPED_TRACE(sample);
    const std::string data = dir / (sample + ".txt");
    writeFile(data, readFile(BP_SOURCE_DIR "/examples/" + sample + ".txt"));
    const std::string fromPackage = dir / (sample + ".pdf"), fromBuild = dir / (sample + "-build.pdf");
    const RunResult run =
        runProgram({program, "--keep", "--pdf", fromPackage, data, "FieldDelimiter=,", "TextQualifier=@"}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(runApp({"--keep", "--pdf", fromBuild, data, "FieldDelimiter=,", "TextQualifier=@"}, env).exitCode, 0);
    const PdfInfo info = pdfInfo(fromPackage);
    EXPECT_GE(info.pages, 1);
    EXPECT_EQ(info.pages, pdfInfo(fromBuild).pages);
    EXPECT_NE(info.pageSize.find("595"), std::string::npos) << info.pageSize;
    EXPECT_EQ(runProgram({"pdftotext", fromPackage, "-"}).out, runProgram({"pdftotext", fromBuild, "-"}).out);
    EXPECT_TRUE(fileExists(data));
  }
  // Encryption is in the module the package installs beside the program's
  // libraries: the program out of the package finds it there.
  const std::string data = dir / "encrypted.txt", encrypted = dir / "encrypted.pdf";
  writeFile(data, readFile(BP_SOURCE_DIR "/examples/statement.txt"));
  const RunResult run =
      runProgram({program, "--encrypt", "--pdf", encrypted, data, "FieldDelimiter=,", "TextQualifier=@"}, env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(runProgram({"qpdf", "--show-encryption", encrypted}).out.find("R = 6"), std::string::npos);
}

}  // namespace
}  // namespace bp::test
