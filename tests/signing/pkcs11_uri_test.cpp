// PKCS#11 URIs: the attributes that choose a token and a key, percent-decoded;
// a PIN in the URI is noticed, so that it can be refused.
#include <gtest/gtest.h>

#include "signing/pkcs11_uri.h"

namespace bp::signing {
namespace {

struct UriCase {
  const char* uri;
  bool valid;
  const char* token;
  const char* object;
  const char* id;
  bool pinGiven;
};

class Pkcs11UriCases : public ::testing::TestWithParam<UriCase> {};

TEST_P(Pkcs11UriCases, AttributesAreRead) {
  const UriCase& c = GetParam();
  const std::optional<Pkcs11Uri> uri = parsePkcs11Uri(c.uri);
  ASSERT_EQ(uri.has_value(), c.valid) << c.uri;
  if (!uri) return;
  EXPECT_EQ(uri->token, c.token);
  EXPECT_EQ(uri->object, c.object);
  EXPECT_EQ(uri->id, c.id);
  EXPECT_EQ(uri->pinGiven, c.pinGiven);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, Pkcs11UriCases,
    ::testing::Values(UriCase{"pkcs11:token=Registrar;object=signing-key", true, "Registrar", "signing-key", "", false},
                      UriCase{"pkcs11:object=key%20one;token=My%2FToken", true, "My/Token", "key one", "", false},
                      UriCase{"pkcs11:id=%01%02;type=private", true, "", "", "\x01\x02", false},
                      UriCase{"pkcs11:token=T;object=k?pin-value=1234", true, "T", "k", "", true},
                      UriCase{"pkcs11:token=T;pin-source=file:/tmp/pin", true, "T", "", "", true},
                      UriCase{"pkcs11:", true, "", "", "", false},
                      UriCase{"pkcs11:token=T;object=%4", false, "", "", "", false},
                      UriCase{"pkcs11:token=T;object=%zz", false, "", "", "", false},
                      UriCase{"pkcs11:token", false, "", "", "", false},
                      UriCase{"/keys/registrar.p12", false, "", "", "", false}));

}  // namespace
}  // namespace bp::signing
