// The cipher of a document's strings and streams (AES-256-CBC under the file
// key, each with a random start of its own, PKCS#7 padding). A document has
// hundreds of them, so the key is set up once, and the starts are taken from
// a supply that OpenSSL's random generator fills a few kilobytes at a time
// rather than in one call for each. For one document, on one thread.
#pragma once
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

namespace bp::encryption {

class StringCipher {
 public:
  // Throws std::runtime_error when the key is not of 32 bytes or OpenSSL fails.
  explicit StringCipher(std::string_view fileKey);

  // Puts the start and then the encrypted bytes in `into` (what it held is
  // replaced, its room kept).
  void encrypt(std::string_view bytes, std::string& into);

  static constexpr std::size_t kStartBytes = 16;
  static constexpr std::size_t kStartsPerFill = 256;

 private:
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_;
  std::string starts_;  // random bytes, the next start at next_
  std::size_t next_ = 0;
};

}  // namespace bp::encryption
