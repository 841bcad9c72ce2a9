// A document's strings and streams as a reader decrypts them: each with the
// start it carries and the file key alone, whatever came before it, and no
// start given twice, across the refills of the supply of starts.
#include "encryption/string_cipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <set>
#include <string>

namespace bp::encryption {
namespace {

const std::string kKey = "0123456789abcdef0123456789ABCDEF";

// What a reader makes of `sealed`: its first 16 bytes the start, the rest AES-256-CBC, padded.
std::string opened(const std::string& sealed) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  std::string out(sealed.size(), '\0');
  int written = 0, last = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const bool ok = EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr,
                                     reinterpret_cast<const unsigned char*>(kKey.data()), in) == 1 &&
                  EVP_DecryptUpdate(context, o, &written, in + 16, static_cast<int>(sealed.size() - 16)) == 1 &&
                  EVP_DecryptFinal_ex(context, o + written, &last) == 1;
  EVP_CIPHER_CTX_free(context);
  if (!ok) return "(does not decrypt)";
  out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
  return out;
}

TEST(StringCipher, EachStringOpensWithItsOwnStartAndNoStartComesTwice) {
  StringCipher cipher(kKey);
  std::set<std::string> starts;
  const std::size_t count = 2 * StringCipher::kStartsPerFill + 3;
  std::string into = "what the buffer held before";
  for (std::size_t i = 0; i < count; ++i) {
    // Lengths around the block size: none, short, whole blocks, a stream's worth.
    const std::string bytes(i % 5 == 4 ? 3000 + i : (i % 5) * 8, static_cast<char>('a' + i % 26));
    cipher.encrypt(bytes, into);
    ASSERT_EQ(into.size(), 16 + (bytes.size() / 16 + 1) * 16) << i;
    EXPECT_EQ(opened(into), bytes) << i;
    starts.insert(into.substr(0, 16));
  }
  EXPECT_EQ(starts.size(), count);
}

TEST(StringCipher, AKeyOfAnotherLengthIsRefused) { EXPECT_THROW(StringCipher("sixteen byte key"), std::runtime_error); }

}  // namespace
}  // namespace bp::encryption
