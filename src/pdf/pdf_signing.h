// What the PDF writer needs to make a signed file: how much room the
// signature takes, where its widget lies, and the signer that fills the
// signature into the complete file before it is put in place.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace bp::data {
class PlacedFile;
}

namespace bp::pdf {

// Where a signature goes in a complete PDF file: the hex string of the
// signature dictionary's /Contents, from its '<' to its '>' inclusive. Every
// other byte of the file is signed (the /ByteRange is already filled in).
struct SignatureSlot {
  std::size_t contentsAt = 0;      // offset of '<'
  std::size_t contentsLength = 0;  // bytes from '<' to '>' inclusive
  std::size_t fileSize = 0;
};

// A PDF to be signed: room for the signature, where its widget lies, and the
// signer, which gives the DER signature over every byte of the complete file
// but the slot (throws data::Failure when it cannot); the writer puts it in
// the slot.
struct Signing {
  std::size_t signatureBytes = 0;  // the most DER bytes the signer may give
  std::string overItem;            // the item on the last page the widget lies over ("" : a zero-size widget)
  std::function<std::string(data::PlacedFile&, const SignatureSlot&)> sign;
};

}  // namespace bp::pdf
