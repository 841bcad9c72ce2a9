#include "encryption/openssl_ciphers.h"

#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace bp::encryption {

namespace {

template <typename T>
T* fetched(T* found, const char* name) {
  if (!found) throw std::runtime_error(std::string("OpenSSL offers no ") + name);
  return found;
}

EVP_CIPHER_CTX* threadContext() {
  thread_local const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                             &EVP_CIPHER_CTX_free);
  if (!context) throw std::runtime_error("OpenSSL has no memory for a cipher");
  return context.get();
}

}  // namespace

Ciphers::Ciphers()
    : sha256(fetched(EVP_MD_fetch(nullptr, "SHA256", nullptr), "SHA-256")),
      sha384(fetched(EVP_MD_fetch(nullptr, "SHA384", nullptr), "SHA-384")),
      sha512(fetched(EVP_MD_fetch(nullptr, "SHA512", nullptr), "SHA-512")),
      aes128Cbc_(fetched(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr), "AES-128-CBC")),
      aes256Cbc_(fetched(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr), "AES-256-CBC")),
      aes256Ecb_(fetched(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr), "AES-256-ECB")) {}

// Kept for the life of the process.
const Ciphers& Ciphers::get() {
  static const Ciphers* const ciphers = new Ciphers();
  return *ciphers;
}

void Ciphers::run(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view data,
                  bool padded, std::string& out) const {
  if (key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher)) ||
      iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher)))
    throw std::runtime_error("AES encryption was given a key or an initialization vector of the wrong length");
  EVP_CIPHER_CTX* context = threadContext();
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
  const std::size_t at = out.size();
  out.resize(at + data.size() + 16);
  int written = 0, last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data() + at);
  if (EVP_EncryptInit_ex2(context, cipher, k, v, nullptr) != 1 || EVP_CIPHER_CTX_set_padding(context, padded) != 1 ||
      EVP_EncryptUpdate(context, o, &written, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) != 1 ||
      EVP_EncryptFinal_ex(context, o + written, &last) != 1)
    throw std::runtime_error("AES encryption failed");
  out.resize(at + static_cast<std::size_t>(written + last));
}

std::string Ciphers::run(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                         std::string_view data) const {
  std::string out;
  run(cipher, key, iv, data, false, out);
  return out;
}

std::string Ciphers::aes128CbcRaw(std::string_view key, std::string_view iv, std::string_view data) const {
  return run(aes128Cbc_, key, iv, data);
}

void Ciphers::aes128CbcRaw(std::string_view key, std::string_view iv, std::string_view data, std::string& out) const {
  run(aes128Cbc_, key, iv, data, false, out);
}

std::string Ciphers::aes256CbcRaw(std::string_view key, std::string_view iv, std::string_view data) const {
  return run(aes256Cbc_, key, iv, data);
}

std::string Ciphers::aes256Block(std::string_view key, std::string_view block) const {
  return run(aes256Ecb_, key, {}, block);
}

std::string randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("OpenSSL's random generator gave no bytes");
  return bytes;
}

std::string privateRandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_priv_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("OpenSSL's random generator gave no bytes");
  return bytes;
}

}  // namespace bp::encryption
