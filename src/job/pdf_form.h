// What a document's PDF is asked to be beyond its pages: archival, signed,
// encrypted. Made for each document just before its file is begun, by the
// batch and by the single job alike: a document that cannot be encrypted
// fails before anything of it is written.
#pragma once
#include <optional>

#include "encryption/document_encryption.h"
#include "pdf/pdf_options.h"
#include "reports/document.h"
#include "security/security_module.h"

namespace bp::job {

struct PdfForm {
  const tagging::CompiledPlan* structure = nullptr;  // how the document reads
  bool archival = false;
  std::optional<pdf::Signing> signing;
  std::optional<pdf::Encryption> encryption;
  const pdf::FixedFonts* fixedFonts = nullptr;  // of the document's kind, or none

  // The writer's options, pointing into this form.
  pdf::PdfOptions options() const;
};

// The form of `document` (its inputs set): signed with `signer` and encrypted
// with `passwords` where they are given. Throws data::Failure when the
// document gives no password of its own and none was given.
PdfForm pdfFormFor(const reports::Document& document, bool archival, security::DocumentSigner* signer,
                   const encryption::Passwords* passwords);

}  // namespace bp::job
