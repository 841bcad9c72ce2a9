// A whole tagged, encrypted PDF from arbitrary file contents, written as a
// batch job writes it: the preparation pass, then the PDF pass with the
// document's plan and its encryption (the investor's own password, or one for
// the run where the file gives none). The document kind comes from line 0;
// files whose line 0 selects nothing are written as each of the three kinds.
// A data file the job refuses is an expected outcome; any other must give a
// file that qpdf reads back as pdf_check.h asks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/failure.h"
#include "data/line_list.h"
#include "data/placed_file.h"
#include "encryption/document_encryption.h"
#include "encryption/investor_password.h"
#include "encryption/standard_security.h"
#include "engine/passes.h"
#include "layout/line_breaker.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_passes.h"
#include "reports/document.h"

#include "data_file_input.h"
#include "pdf_check.h"

namespace {

// The run's password where the data file gives the investor's none.
constexpr const char* kRunPassword = "run-wide 密码";

std::string outputPath;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

void writeJob(const bp::data::BillFile& bill, const char* kind) {
  bp::layout::Breakers breakers;
  auto doc = bp::reports::createDocument(kind, breakers);
  require(doc != nullptr);
  doc->setInputs(bill);
  try {
    doc->TotalPages = bp::engine::preparePassCount(*doc);
  } catch (const bp::data::Failure&) {
    return;  // a failure the job reports (a 41st field, a date that is no number)
  }
  std::string password = bp::encryption::investorPassword(bill);
  bp::encryption::Passwords passwords;
  if (password.empty()) {
    password = kRunPassword;
    passwords.user = bp::data::Secret(password);
  }
  const bp::pdf::Encryption encryption = bp::encryption::documentEncryption(passwords, bill);
  int pages = 0;
  const std::unique_ptr<bp::data::PlacedFile> file =
      bp::pdf::pdfPassUnplaced(*doc, outputPath, pages, {false, nullptr, &encryption, doc->structure()})->takeFile();
  std::string bytes;
  require(file->readAll(bytes));
  checkEncryptedPdf(bytes, password, bp::encryption::kPermissions, pages);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::startQt("fuzz_pdf");
  char folder[] = "/tmp/fuzz_pdf.XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  outputPath = std::string(folder) + "/document.pdf";  // never put in place: the folder stays empty
  std::atexit([] { std::filesystem::remove_all(std::filesystem::path(outputPath).parent_path()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::forEachKind(data, size, writeJob);
  return 0;
}
