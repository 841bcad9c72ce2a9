#include "encryption/password_hash.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "data/secret.h"
#include "encryption/openssl_ciphers.h"

namespace bp::encryption {

namespace {

constexpr std::size_t kMaxPasswordBytes = 127;
constexpr std::size_t kMaxDigestBytes = 64;  // SHA-512
constexpr int kBlockCopies = 64;

// The digest of the pieces, fed one after another (no copy of them is made).
std::string digest(const EVP_MD* md, std::initializer_list<std::string_view> pieces) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int size = 0;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  bool made = context && EVP_DigestInit_ex(context.get(), md, nullptr) == 1;
  for (const std::string_view piece : pieces)
    made = made && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
  made = made && EVP_DigestFinal_ex(context.get(), out.data(), &size) == 1;
  std::string result(reinterpret_cast<const char*>(out.data()), made ? size : 0);
  ::explicit_bzero(out.data(), out.size());
  if (!made) throw std::runtime_error("The password hash failed");
  return result;
}

}  // namespace

std::string passwordHash(std::string_view password, std::string_view salt, std::string_view userKey) {
  password = password.substr(0, kMaxPasswordBytes);
  const Ciphers& ciphers = Ciphers::get();
  std::string k = digest(ciphers.sha256, {password, salt, userKey});
  // The buffers hold what the password makes: each is given its largest size
  // at once, so that none grows and leaves a copy of itself behind, and each
  // is wiped at the end.
  const std::size_t blockBytes = password.size() + kMaxDigestBytes + userKey.size();
  std::string block, rounds, e;
  block.reserve(blockBytes);
  rounds.reserve(kBlockCopies * blockBytes);
  e.reserve(kBlockCopies * blockBytes + 16);
  // At least 64 rounds; then on until the last byte of the round's
  // encryption is at most the number of rounds less 32.
  for (int round = 0; round < 64 || static_cast<unsigned char>(e.back()) > round - 32; ++round) {
    block.assign(password);
    block += k;
    block += userKey;
    rounds.clear();
    for (int i = 0; i < kBlockCopies; ++i) rounds += block;
    e.clear();
    ciphers.aes128CbcRaw(std::string_view(k).substr(0, 16), std::string_view(k).substr(16, 16), rounds, e);
    // The first 16 bytes as one number modulo 3: 256 leaves 1, so their sum does.
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += static_cast<unsigned char>(e[static_cast<std::size_t>(i)]);
    const EVP_MD* md = sum % 3 == 0 ? ciphers.sha256 : sum % 3 == 1 ? ciphers.sha384 : ciphers.sha512;
    data::wipe(k);
    k = digest(md, {e});
  }
  data::wipe(block);
  data::wipe(rounds);
  data::wipe(e);
  std::string hash = k.substr(0, 32);
  data::wipe(k);
  return hash;
}

}  // namespace bp::encryption
