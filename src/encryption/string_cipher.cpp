#include "encryption/string_cipher.h"

#include <stdexcept>

#include "encryption/openssl_ciphers.h"

namespace bp::encryption {

StringCipher::StringCipher(std::string_view fileKey) : context_(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free) {
  if (!context_) throw std::runtime_error("OpenSSL has no memory for a cipher");
  const EVP_CIPHER* cipher = Ciphers::get().aes256Cbc();
  if (fileKey.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher)))
    throw std::runtime_error("AES encryption was given a key of the wrong length");
  if (EVP_EncryptInit_ex2(context_.get(), cipher, reinterpret_cast<const unsigned char*>(fileKey.data()), nullptr,
                          nullptr) != 1)
    throw std::runtime_error("AES encryption failed");
}

void StringCipher::encrypt(std::string_view bytes, std::string& into) {
  if (next_ == starts_.size()) {
    starts_ = randomBytes(kStartBytes * kStartsPerFill);
    next_ = 0;
  }
  const std::string_view start = std::string_view(starts_).substr(next_, kStartBytes);
  next_ += kStartBytes;
  into.assign(start);
  into.resize(kStartBytes + bytes.size() + 16);
  auto* out = reinterpret_cast<unsigned char*>(into.data() + kStartBytes);
  int written = 0, last = 0;
  // The key stays as it was set up; only the start is new.
  if (EVP_EncryptInit_ex2(context_.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(start.data()),
                          nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context_.get(), 1) != 1 ||
      EVP_EncryptUpdate(context_.get(), out, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size())) != 1 ||
      EVP_EncryptFinal_ex(context_.get(), out + written, &last) != 1)
    throw std::runtime_error("AES encryption failed");
  into.resize(kStartBytes + static_cast<std::size_t>(written + last));
}

}  // namespace bp::encryption
