// Signing and encryption, reached through a module of the program's own that
// is loaded when a job first signs or encrypts. The module holds everything
// that needs OpenSSL (and, through it, libcurl and libp11): linked into the
// program, libcrypto alone was set up at every start and kept 1.4 MiB more
// memory, in every job, also in the many that neither sign nor encrypt.
#pragma once
#include <memory>
#include <string>

#include "data/bill_file.h"
#include "encryption/document_encryption.h"
#include "encryption/encryption_options.h"
#include "pdf/pdf_encryption.h"
#include "pdf/pdf_signing.h"
#include "signing/pin.h"
#include "signing/signing_options.h"

namespace bp::security {

// The registrar's key, opened and checked, signing one PDF after another.
class DocumentSigner {
 public:
  virtual ~DocumentSigner() = default;
  // The signing of a PDF file, its widget over the item `overItem` of the last page.
  virtual pdf::Signing forPdf(const std::string& overItem) = 0;
};

// The module's entry points. Each throws data::Failure as its counterpart in
// signing and encryption does. The PIN and the time-stamping password are
// read by the program itself (signing/pin.h needs nothing of OpenSSL): the
// secret variables it took out of the environment at its start are kept in
// its own memory, which the module's copy of the data library does not see.
struct SecurityModule {
  std::unique_ptr<DocumentSigner> (*openSigner)(const signing::SigningOptions& options, const signing::Pin& pin);
  encryption::Passwords (*readPasswords)(const encryption::EncryptionOptions& options);
  pdf::Encryption (*documentEncryption)(const encryption::Passwords& passwords, const data::BillFile& bill);
};

// The module, loaded on first use and kept. Throws data::Failure "The
// signing and encryption module cannot be loaded: REASON".
const SecurityModule& module();

// The name the module's table is found under.
inline constexpr const char* kModuleEntry = "billprintzenlor_security_module";

}  // namespace bp::security
