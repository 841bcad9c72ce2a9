// Archival PDFs (--pdfa): every sample passes the PDF/A-2a checks (tagged) and qpdf's,
// with the plain PDF's text and pixels; signed, it keeps both its signature
// and its conformance.
#include <gtest/gtest.h>

#include "archive_files.h"
#include "common/test_pki.h"
#include "common/test_tools.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

TEST(ArchivalDocuments, EverySampleIsPdfA2aWithThePlainPdfsTextAndPixels) {
  for (const std::string& sample : kSamples) {
    SCOPED_TRACE(sample);
    const TempDir dir;
    const std::string data = copySample(dir, sample);
    const std::string plain = dir / "plain.pdf", archival = dir / "archival.pdf";
    ASSERT_EQ(runToPdf(dir, data, plain, {}).exitCode, 0);
    const RunResult run = runToPdf(dir, data, archival, {"--pdfa"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    expectSoundPdf(archival);
    const RunResult checked = checkPdfa(archival);
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    EXPECT_EQ(pdfText(archival), pdfText(plain));
    EXPECT_EQ(pagePixels(archival, dir, "archival"), pagePixels(plain, dir, "plain"));
  }
}

TEST(ArchivalDocuments, ThePlainPdfFailsTheChecksTheArchivalOnePasses) {
  const TempDir dir;
  const std::string plain = dir / "plain.pdf";
  ASSERT_EQ(runToPdf(dir, copySample(dir, "confirmation"), plain, {}).exitCode, 0);
  const RunResult checked = checkPdfa(plain);
  EXPECT_EQ(checked.exitCode, 1);
  // A tagged plain PDF has XMP metadata too, but no PDF/A identification in it.
  for (const char* fault :
       {"pdfaid:part", "output intents with /S /GTS_PDFA1", "the trailer has no file identifier /ID"})
    EXPECT_NE(checked.out.find(fault), std::string::npos) << fault << " not in\n" << checked.out;
}

// The checker as a user calls it, without naming a level, checks the one the
// file declares (level A here, with the tagged PDF checks); a level named
// that the file does not declare is a fault.
TEST(ArchivalDocuments, TheCheckerChecksTheLevelTheFileDeclares) {
  const TempDir dir;
  const std::string archival = dir / "archival.pdf";
  ASSERT_EQ(runToPdf(dir, copySample(dir, "statement"), archival, {"--pdfa"}).exitCode, 0);
  const RunResult declared = runProgram({"/usr/bin/python3", BP_PDFA_CHECKER, archival});
  EXPECT_EQ(declared.exitCode, 0) << declared.out << declared.err;
  EXPECT_EQ(declared.out, "PDF/A-2a checks passed\n");
  const RunResult levelB = runProgram({"/usr/bin/python3", BP_PDFA_CHECKER, "--conformance", "B", archival});
  EXPECT_EQ(levelB.exitCode, 1);
  EXPECT_EQ(levelB.out, "pdfaid:conformance is 'A', not B\n");
}

TEST(ArchivalDocuments, ASignedArchivalFileKeepsItsSignatureAndItsConformance) {
  const TestPki& pki = TestPki::shared();
  for (const char* sample : {"statement", "confirmation"}) {
    SCOPED_TRACE(sample);
    const TempDir dir;
    const std::string pdf = dir / "signed.pdf";
    const RunResult run = runToPdf(dir, copySample(dir, sample), pdf,
                                   {"--pdfa", "--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(),
                                    "--sign-chain", pki.path("chain.pem")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RunResult checked = checkPdfa(pdf);
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    const RunResult said = pdfsig(pdf);
    EXPECT_NE(said.out.find("Signature Validation: Signature is Valid."), std::string::npos) << said.out;
    EXPECT_NE(said.out.find("Total document signed"), std::string::npos) << said.out;
  }
}

}  // namespace
}  // namespace bp::test
