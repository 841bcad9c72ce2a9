// What the archival and encrypted document tests share: the samples as data
// files with the investor's values read back, the program run on them, and
// what independent tools make of the PDFs.
#pragma once
#include <string>
#include <vector>

#include "common/app_runner.h"
#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

inline const std::vector<std::string> kSamples = {"statement", "confirmation", "certificate", "statement-long"};

// A copy of examples/SAMPLE.txt in `dir` (as NAME.txt, NAME defaulting to the sample); its path.
std::string copySample(const TempDir& dir, const std::string& sample, const std::string& name = "");

// Field `field` (from 1) of the header record of a data file, as UTF-8.
std::string headerField(const std::string& dataFile, int field);
// The data file with field `field` of its header record emptied.
void emptyHeaderField(const std::string& dataFile, int field);
// The data file with field `field` of its header record set to `value` (UTF-8, written as GB2312).
void setHeaderField(const std::string& dataFile, int field, const std::string& value);

// The password an investor is told: from the identity number's last six characters.
std::string investorPassword(const std::string& dataFile);

// The program on one data file written to `pdf` with `options`; the data file is kept.
RunResult runToPdf(const TempDir& dir, const std::string& dataFile, const std::string& pdf,
                   const std::vector<std::string>& options);

// The PDF/A-2a checker's verdict on a file (level A: the PDF/A-2b rules and
// the tagged PDF checks; exit 0: no rule broken; its output names each rule
// that is).
RunResult checkPdfa(const std::string& pdf);

// The text of a PDF as pdftotext gives it (opened with `password`); a
// file that does not open fails the test.
std::string pdfText(const std::string& pdf, const std::string& password = "");

}  // namespace bp::test
