// The registrar's signature for the documents of a job or of a batch worker:
// the key opened and checked once, then one signature after another, each
// time-stamped when a time-stamping authority is named.
#pragma once
#include <memory>
#include <string>

#include "pdf/pdf_signing.h"
#include "signing/cades_signature.h"
#include "signing/pin.h"
#include "signing/signing_key.h"
#include "signing/signing_options.h"
#include "signing/timestamp_client.h"

namespace bp::signing {

class Signer {
 public:
  // Opens the key and checks it (checkSigningKey); with a time-stamping
  // authority, asks it for one token, whose size sets the room the
  // signatures keep for theirs. Throws data::Failure saying what is wrong,
  // never with the PIN.
  Signer(const SigningOptions& options, const Pin& pin);
  ~Signer();
  Signer(const Signer&) = delete;
  Signer& operator=(const Signer&) = delete;

  // The most DER bytes a signature of this signer takes, with room to spare.
  std::size_t signatureBytes() const { return signatureBytes_; }

  // The DER of a detached signature over content with this SHA-256 digest,
  // time-stamped when asked. Throws data::Failure.
  std::string sign(const Sha256& digest);

  // The signing of a PDF file, its widget over the item `overItem` of the last page.
  pdf::Signing forPdf(const std::string& overItem);

  // The signature over every byte of a complete PDF file but its slot.
  // Throws data::Failure.
  std::string signFile(data::PlacedFile& file, const pdf::SignatureSlot& slot);

 private:
  std::unique_ptr<SigningKey> key_;
  std::unique_ptr<CadesSigner> cades_;
  std::unique_ptr<TimestampClient> timestamps_;
  std::size_t signatureBytes_ = 0;
  std::string readBuffer_;  // a file's bytes as they are read for its digest
};

}  // namespace bp::signing
