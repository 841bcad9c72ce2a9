// OpenSSL's AES and SHA-2, fetched once per process, and a cipher context
// per thread: a document's strings and streams are many small encryptions.
#pragma once
#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace bp::encryption {

class Ciphers {
 public:
  static const Ciphers& get();

  // Each throws std::runtime_error when the key or the initialization vector
  // is not of the cipher's length.
  // AES-CBC over whole blocks, without padding (`data` a multiple of 16 bytes).
  std::string aes128CbcRaw(std::string_view key, std::string_view iv, std::string_view data) const;
  // The same, appended to `out` (whose room the caller may have kept).
  void aes128CbcRaw(std::string_view key, std::string_view iv, std::string_view data, std::string& out) const;
  std::string aes256CbcRaw(std::string_view key, std::string_view iv, std::string_view data) const;
  // One block with AES-256 alone (ECB).
  std::string aes256Block(std::string_view key, std::string_view block) const;

  // AES-256-CBC, for a context of its own (StringCipher).
  const EVP_CIPHER* aes256Cbc() const { return aes256Cbc_; }

  EVP_MD* sha256 = nullptr;
  EVP_MD* sha384 = nullptr;
  EVP_MD* sha512 = nullptr;

 private:
  Ciphers();
  // Appends the encryption of `data` to `out`.
  void run(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view data, bool padded,
           std::string& out) const;
  std::string run(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view data) const;

  EVP_CIPHER* aes128Cbc_ = nullptr;
  EVP_CIPHER* aes256Cbc_ = nullptr;
  EVP_CIPHER* aes256Ecb_ = nullptr;
};

// `count` bytes from OpenSSL's random generator. Throws when it has none.
std::string randomBytes(std::size_t count);
// Likewise from its generator for secrets (keys), kept apart from the one
// whose bytes are seen (salts, initialization vectors).
std::string privateRandomBytes(std::size_t count);

}  // namespace bp::encryption
