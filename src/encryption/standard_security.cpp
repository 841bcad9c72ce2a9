#include "encryption/standard_security.h"

#include <memory>

#include "data/secret.h"
#include "encryption/openssl_ciphers.h"
#include "encryption/password_hash.h"
#include "encryption/string_cipher.h"
#include "pdf/pdf_bytes.h"

namespace bp::encryption {

namespace {

constexpr std::size_t kKeyBytes = 32, kSaltBytes = 8, kIvBytes = 16;
// The metadata stream is encrypted like the rest: the dictionary's entry and
// the mark in /Perms say so from this one value.
constexpr bool kEncryptMetadata = true;

// The hash of a password with its validation salt, the two salts: the 48
// bytes of /U or /O; and the file key encrypted under the hash with the key
// salt: /UE or /OE.
struct PasswordEntries {
  std::string check, key;
};

PasswordEntries entriesFor(const std::string& password, const std::string& fileKey, const std::string& userKey) {
  const std::string validationSalt = randomBytes(kSaltBytes), keySalt = randomBytes(kSaltBytes);
  PasswordEntries entries;
  entries.check = passwordHash(password, validationSalt, userKey) + validationSalt + keySalt;
  std::string intermediate = passwordHash(password, keySalt, userKey);
  entries.key = Ciphers::get().aes256CbcRaw(intermediate, std::string(kIvBytes, '\0'), fileKey);
  data::wipe(intermediate);
  return entries;
}

// The permissions, the metadata's flag and a mark, encrypted with the file key
// so that a reader can tell they were not changed.
std::string permsEntry(const std::string& fileKey) {
  std::string block;
  for (int i = 0; i < 4; ++i) block += static_cast<char>((static_cast<std::uint32_t>(kPermissions) >> (8 * i)) & 0xFF);
  block += std::string(4, '\xFF');
  block += kEncryptMetadata ? 'T' : 'F';
  block += "adb";
  block += randomBytes(4);
  return Ciphers::get().aes256Block(fileKey, block);
}

}  // namespace

pdf::Encryption standardSecurity(const std::string& userPassword, const std::string& ownerPassword) {
  auto fileKey = std::make_shared<data::Secret>(privateRandomBytes(kKeyBytes));
  const PasswordEntries user = entriesFor(userPassword, fileKey->text(), "");
  const PasswordEntries owner = ownerPassword.empty() ? PasswordEntries{randomBytes(48), randomBytes(kKeyBytes)}
                                                      : entriesFor(ownerPassword, fileKey->text(), user.check);
  pdf::Encryption encryption;
  using pdf::syntax::hexString;
  encryption.dictionary =
      "<< /Filter /Standard /V 5 /R 6 /Length 256 /CF << /StdCF << /Type /CryptFilter /CFM /AESV3 /AuthEvent "
      "/DocOpen /Length 32 >> >> /StmF /StdCF /StrF /StdCF /EncryptMetadata " +
      std::string(kEncryptMetadata ? "true" : "false") + " /P " + std::to_string(kPermissions) + " /O " +
      hexString(owner.check) + " /U " + hexString(user.check) + " /OE " + hexString(owner.key) + " /UE " +
      hexString(user.key) + " /Perms " + hexString(permsEntry(fileKey->text())) + " >>";
  encryption.extension = "/ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >>";
  // Each string and stream: a random initialization vector, then the bytes in AES-256-CBC.
  auto cipher = std::make_shared<StringCipher>(fileKey->text());
  encryption.encrypt = [cipher](std::string_view bytes, std::string& into) { cipher->encrypt(bytes, into); };
  return encryption;
}

}  // namespace bp::encryption
