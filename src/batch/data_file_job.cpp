#include "batch/data_file_job.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "batch/claim.h"
#include "data/bill_file.h"
#include "data/data_file.h"
#include "data/failure.h"
#include "data/placed_file.h"
#include "data/system_reason.h"
#include "job/kind_fonts.h"
#include "job/pdf_form.h"
#include "job/prepared_job.h"
#include "mail/address.h"
#include "mailing/mailing_module.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_passes.h"
#include "printing/printer_output.h"
#include "reports/document.h"
#include "security/security_module.h"

namespace bp::batch {

namespace {

// The prepared document put out as the single job puts it out (a PDF up to
// its last byte); false when the file asks for a preview that a printing
// batch does not show.
bool putOut(const job::PreparedJob& prepared, const std::string& output, const BatchOptions& options,
            security::DocumentSigner* signer, const pdf::FixedFonts* fixed, MadeFile& made) {
  Outcome& outcome = made.outcome;
  reports::Document& document = *prepared.document;
  if (!output.empty()) {
    // The document's PDF writer ends here, on this thread; only its file goes on.
    job::PdfForm form = job::pdfFormFor(document, options.pdfa, signer, options.passwords.get());
    form.fixedFonts = fixed;
    pdf::PdfOptions pdfOptions = form.options();
    pdfOptions.keepBytes = options.mail.mails();  // the message is made from the bytes as written
    made.pdf = pdf::pdfPassUnplaced(document, output, outcome.pages, pdfOptions)->takeFile();
    outcome.status = Status::Written;
    outcome.output = output;
    outcome.isSigned = signer != nullptr;
    return true;
  }
  if (prepared.preview) return false;
  const engine::PageStore pages = printing::printOnPrinter(document, options.printerName, false);
  outcome.pages = static_cast<int>(pages.pages.size());
  outcome.status = Status::Printed;
  return true;
}

// The letter that goes with the written document, and its message, made
// here while the finisher sends the last one; a document without a usable
// address is still written, and fails when it is to be mailed.
void writeLetter(const data::BillFile& bill, const BatchOptions& options, MadeFile& made) {
  mail::LetterSettings settings;
  settings.toField = options.mail.toField;
  settings.senderDomain = std::string(mail::domainOf(options.mail.from));
  settings.ownText = options.mailText;
  settings.investorsPassword = !options.passwords || options.passwords->user.text().empty();
  try {
    const mailing::MailingModule& mailing = mailing::module();
    mail::Letter letter = mail::letterFor(
        bill, made.outcome.kind, settings,
        mailing.fingerprint(mail::fingerprintInput(std::filesystem::path(made.path).filename().string(), bill.lines)));
    made.message = mailing.composeMessage(letter, options.mail, made.pdf->keptBytes());
    made.letter = std::move(letter);
  } catch (const std::exception& e) {
    made.letterProblem = e.what();
  }
}

// A failure: the file is kept. The outcome keeps the document kind it read.
void fail(MadeFile& made, Outcome failure) {
  failure.kind = made.outcome.kind;
  made.outcome = std::move(failure);
  made.deleteWhenDone = false;
}

}  // namespace

MadeFile::MadeFile() = default;
MadeFile::~MadeFile() = default;
MadeFile::MadeFile(MadeFile&&) noexcept = default;
MadeFile& MadeFile::operator=(MadeFile&&) noexcept = default;

MadeFile makeDataFile(const std::string& path, const std::string& output, const BatchOptions& options,
                      layout::Breakers& breakers, security::DocumentSigner* signer, job::KindFonts* kindFonts) {
  MadeFile made;
  made.path = path;
  made.started = std::chrono::steady_clock::now();
  Outcome& outcome = made.outcome;
  made.claim = std::make_unique<Claim>(path);
  switch (made.claim->result()) {
    case Claim::Result::Missing: outcome.status = Status::Missing; return made;
    case Claim::Result::Held: outcome.status = Status::Claimed; return made;
    case Claim::Result::Unopenable: outcome.error = "Cannot open file " + path; return made;
    case Claim::Result::Taken: break;
  }
  try {
    data::BillFile bill{{}, options.fieldDelimiter, options.quoteMark};
    made.loaded = data::loadDataFile(bill.lines, path, made.claim->fd());
    outcome.kind = bill.kind();  // kept by a failure below
    if (const job::PreparedJob prepared = job::prepareJob(bill, breakers); prepared.document) {
      const pdf::FixedFonts* fixed = kindFonts && !output.empty() ? kindFonts->of(outcome.kind, breakers) : nullptr;
      if (!putOut(prepared, output, options, signer, fixed, made)) {
        outcome.status = Status::PreviewSkipped;
        outcome.error = "The data file asks for a preview, which a printing batch does not show; it is kept";
        return made;
      }
      if (outcome.status == Status::Written && options.mail.mails()) writeLetter(bill, options, made);
    } else {
      outcome.status = Status::NoDocument;
    }
    made.deleteWhenDone = !options.keep;
  } catch (const std::exception& e) {
    fail(made, failedWith(e));
    made.pdf.reset();  // nothing is put in place
  } catch (...) {
    fail(made, failedWith("Unknown failure"));
    made.pdf.reset();
  }
  return made;
}

std::vector<Outcome> finishDataFiles(std::vector<MadeFile>& files) {
  std::vector<data::PlacedFile*> pdfs;
  for (MadeFile& made : files)
    if (made.pdf) pdfs.push_back(made.pdf.get());
  const std::vector<int> errors = data::placeTogether(pdfs);
  std::vector<Outcome> outcomes;
  std::size_t next = 0;
  for (MadeFile& made : files) {
    const int error = made.pdf ? errors[next++] : 0;
    if (error != 0)
      fail(made, failedWith(data::withSystemReason("Cannot write PDF file " + made.outcome.output, error)));
    made.outcome.deleteWhenRecorded = made.deleteWhenDone;
    made.outcome.loaded = made.loaded;
    made.outcome.milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - made.started).count());
    outcomes.push_back(made.outcome);
  }
  return outcomes;
}

}  // namespace bp::batch
