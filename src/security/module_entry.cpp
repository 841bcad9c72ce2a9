// The signing and encryption module's one exported name: the table of its
// entry points, over the signing and encryption libraries.
#include "encryption/document_encryption.h"
#include "security/security_module.h"
#include "signing/signer.h"

namespace bp::security {

namespace {

class LoadedSigner : public DocumentSigner {
 public:
  LoadedSigner(const signing::SigningOptions& options, const signing::Pin& pin) : signer_(options, pin) {}
  pdf::Signing forPdf(const std::string& overItem) override { return signer_.forPdf(overItem); }

 private:
  signing::Signer signer_;
};

std::unique_ptr<DocumentSigner> openSigner(const signing::SigningOptions& options, const signing::Pin& pin) {
  return std::make_unique<LoadedSigner>(options, pin);
}

const SecurityModule kModule{openSigner, encryption::readPasswords, encryption::documentEncryption};

}  // namespace

}  // namespace bp::security

extern "C" __attribute__((visibility("default"))) const bp::security::SecurityModule* billprintzenlor_security_module() {
  return &bp::security::kModule;
}
