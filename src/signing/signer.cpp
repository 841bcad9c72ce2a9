#include "signing/signer.h"

#include <openssl/evp.h>

#include "data/failure.h"
#include "data/placed_file.h"
#include "signing/key_check.h"

namespace bp::signing {

namespace {

// Room for a signature: as much as a first one takes, and some more, since
// ECDSA values differ by a few bytes from one to the next. A time-stamp token
// carries its own signature and the authority's certificates: as much room
// as the authority's token at the check took, and more for the parts that
// grow or differ (its serial number, time, nonce and signature).
constexpr std::size_t kSignatureSlack = 64;
constexpr std::size_t kTimestampSlack = 1024;

// Bytes read from the file at a time, for its digest.
constexpr std::size_t kReadPiece = std::size_t{256} * 1024;

}  // namespace

Signer::Signer(const SigningOptions& options, const Pin& pin) : key_(openSigningKey(options, pin)) {
  checkSigningKey(*key_, options.key);
  cades_ = std::make_unique<CadesSigner>(*key_);
  signatureBytes_ = cades_->sign(Sha256{}).size() + kSignatureSlack;
  if (!options.timestampUrl.empty()) {
    timestamps_ = std::make_unique<TimestampClient>(options.timestampUrl, options.timestampCaPath,
                                                    options.timestampUser, options.timestampPassword);
    signatureBytes_ = sign(Sha256{}).size() + kSignatureSlack + kTimestampSlack;
  }
}

Signer::~Signer() = default;

std::string Signer::sign(const Sha256& digest) {
  if (!timestamps_) return cades_->sign(digest);
  return cades_->sign(digest, [this](const std::string& value) { return timestamps_->tokenFor(value); });
}

pdf::Signing Signer::forPdf(const std::string& overItem) {
  pdf::Signing signing;
  signing.signatureBytes = signatureBytes_;
  signing.overItem = overItem;
  signing.sign = [this](data::PlacedFile& file, const pdf::SignatureSlot& slot) { return signFile(file, slot); };
  return signing;
}

std::string Signer::signFile(data::PlacedFile& file, const pdf::SignatureSlot& slot) {
  const auto fail = [&file](const std::string& why) {
    throw data::Failure("Cannot sign the document " + file.path() + ": " + why);
  };
  const std::size_t afterContents = slot.contentsAt + slot.contentsLength;
  if (slot.contentsLength < 2 || afterContents > slot.fileSize) fail("its signature has no place");
  // SHA-256 over the file but the hex string that is to hold the signature.
  MdContextPtr context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), sha256(), nullptr) != 1) fail("no digest can be made");
  std::string& piece = readBuffer_;
  for (const auto& [from, to] : {std::pair{std::size_t{0}, slot.contentsAt}, std::pair{afterContents, slot.fileSize}}) {
    for (std::size_t at = from; at < to; at += piece.size()) {
      if (!file.readAt(at, std::min(kReadPiece, to - at), piece) || piece.empty()) fail("it cannot be read back");
      if (EVP_DigestUpdate(context.get(), piece.data(), piece.size()) != 1) fail("no digest can be made");
    }
  }
  Sha256 digest{};
  if (EVP_DigestFinal_ex(context.get(), digest.data(), nullptr) != 1) fail("no digest can be made");
  return sign(digest);
}

}  // namespace bp::signing
