#include "encryption/password_hash.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "data/secret.h"
#include "encryption/openssl_ciphers.h"

namespace bp::encryption {

namespace {

constexpr std::size_t kMaxPasswordBytes = 127;

std::string digest(const EVP_MD* md, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &size, md, nullptr) != 1)
    throw std::runtime_error("The password hash failed");
  return std::string(reinterpret_cast<const char*>(out.data()), size);
}

}  // namespace

std::string passwordHash(std::string_view password, std::string_view salt, std::string_view userKey) {
  password = password.substr(0, kMaxPasswordBytes);
  const Ciphers& ciphers = Ciphers::get();
  std::string k = digest(ciphers.sha256, std::string(password) + std::string(salt) + std::string(userKey));
  std::string block, rounds, e;
  // At least 64 rounds; then on until the last byte of the round's
  // encryption is at most the number of rounds less 32.
  for (int round = 0; round < 64 || static_cast<unsigned char>(e.back()) > round - 32; ++round) {
    block.assign(password);
    block += k;
    block += userKey;
    rounds.clear();
    for (int i = 0; i < 64; ++i) rounds += block;
    e = ciphers.aes128CbcRaw(std::string_view(k).substr(0, 16), std::string_view(k).substr(16, 16), rounds);
    // The first 16 bytes as one number modulo 3: 256 leaves 1, so their sum does.
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += static_cast<unsigned char>(e[static_cast<std::size_t>(i)]);
    const EVP_MD* md = sum % 3 == 0 ? ciphers.sha256 : sum % 3 == 1 ? ciphers.sha384 : ciphers.sha512;
    data::wipe(k);
    k = digest(md, e);
  }
  data::wipe(block);
  data::wipe(rounds);
  data::wipe(e);
  k.resize(32);
  return k;
}

}  // namespace bp::encryption
