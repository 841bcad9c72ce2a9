// Archival, signed and encrypted PDFs and the batch's PDFs are tagged as the
// plain ones: --pdfa passes the PDF/A checks at level A (the tagged checks
// with them); a signed file's signature widget is in a Form with its /TU
// text; an encrypted file, opened with the investor's password, keeps its
// structure.
#include <gtest/gtest.h>

#include "archive_files.h"
#include "common/test_pki.h"
#include "tagged_files.h"

namespace bp::test {
namespace {

// One combination of output options; `name` serves only to label failures.
struct Form {
  const char* name;
  bool signed_, encrypted, archival;
};

// Each flag adds its options independently, so "archival and signed" gives --pdfa followed by the
// signing options, and a form with no flag set gives an empty list.
std::vector<std::string> optionsOf(const Form& form) {
  std::vector<std::string> options;
  if (form.archival) options.push_back("--pdfa");
  if (form.encrypted) options.push_back("--encrypt");
  if (form.signed_) {
    const TestPki& pki = TestPki::shared();
    options.insert(options.end(), {"--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(), "--sign-chain",
                                   pki.path("chain.pem")});
  }
  return options;
}

TEST(TaggedForms, ArchivalSignedAndEncryptedFilesKeepTheirTags) {
  const Form forms[] = {{"archival", false, false, true},
                        {"signed", true, false, false},
                        {"archival and signed", true, false, true},
                        {"encrypted", false, true, false},
                        {"encrypted and signed", true, true, false}};
  for (const Form& form : forms) {
    for (const char* sample : {"statement", "certificate"}) {
      SCOPED_TRACE(std::string(form.name) + ", " + sample);
      const TempDir dir;
      const std::string data = copySample(dir, sample), pdf = dir / "out.pdf";
      const RunResult run = runToPdf(dir, data, pdf, optionsOf(form));
      ASSERT_EQ(run.exitCode, 0) << run.err;

      const std::string password = form.encrypted ? passwordFile(dir, investorPassword(data)) : "";
      const RunResult checked = checkTagged(pdf, password);
      EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
      if (form.archival) {
        const RunResult archival = checkPdfa(pdf);
        EXPECT_EQ(archival.exitCode, 0) << archival.out << archival.err;
      }

      std::vector<std::string> read{"/usr/bin/python3", kTaggedChecker, "--text"};
      if (form.encrypted) read.insert(read.end(), {"--password-file", password});
      read.push_back(pdf);
      const std::string tree = runProgram(read).out;
      EXPECT_NE(tree.find("  H1: " + sampleTitle(sample) + "\n"), std::string::npos) << tree;
      if (form.signed_) {
        EXPECT_NE(tree.find("  Form\n    Widget TU=登记机构电子签名\n"), std::string::npos) << tree;
      }

      if (form.encrypted) {  // the structure as pdf.js reads it once opened
        const nlohmann::json view = pdfjsView(pdf, password);
        ASSERT_FALSE(view["pages"].empty());
        EXPECT_TRUE(view["pages"][0]["structTree"].is_object()) << "no structure tree on page 1";
      }
    }
  }
}

TEST(TaggedForms, TheBatchWritesEveryDocumentTagged) {
  // The inputs get a folder of their own, apart from the output and the report.
  const TempDir dir, in;
  std::vector<std::string> args{"--batch", "--jobs", "2", "--out", dir / "out", "--report", dir / "report.jsonl"};
  for (const std::string& sample : kSamples) args.push_back(copySample(in, sample));
  const RunResult done = runApp(args, headlessEnvironment(dir));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::vector<std::string> made = filesIn(dir / "out");
  // The loop below sees only files that exist, so this count is what catches a document the batch
  // did not write.
  EXPECT_EQ(made.size(), kSamples.size());
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    // The names come without their folder, so "out/" is put back in front.
    const RunResult checked = checkTagged(dir / ("out/" + name));
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  }
}

}  // namespace
}  // namespace bp::test
