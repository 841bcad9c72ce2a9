#include "job/pdf_form.h"

namespace bp::job {

pdf::PdfOptions PdfForm::options() const {
  return {archival, signing ? &*signing : nullptr, encryption ? &*encryption : nullptr, structure, fixedFonts};
}

PdfForm pdfFormFor(const reports::Document& document, bool archival, security::DocumentSigner* signer,
                   const encryption::Passwords* passwords) {
  PdfForm form;
  form.structure = document.structure();
  form.archival = archival;
  if (signer) form.signing = signer->forPdf(document.signatureItem());
  if (passwords) form.encryption = security::module().documentEncryption(*passwords, *document.Bill);
  return form;
}

}  // namespace bp::job
