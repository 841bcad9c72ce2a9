// Addresses as a mailing run takes them: plain local@domain, nothing that
// could be read as a second address, a header line or an SMTP command.
#include <gtest/gtest.h>

#include "mail/address.h"

namespace bp::mail {
namespace {

TEST(Address, TakesPlainAddresses) {
  for (const char* address :
       {"ouyang.xm@example.com", "a@b", "li_xiu-ying+2008@mail.example.cn", "X@EXAMPLE.COM", "a=b?@example.com"})
    EXPECT_EQ(addressProblem(address), "") << address;
  EXPECT_EQ(domainOf("ouyang.xm@example.com"), "example.com");
}

TEST(Address, RefusesWhatIsNoSingleAddress) {
  struct Case {
    std::string address;
    const char* problem;
  } cases[] = {
      {"", "it is empty"},
      {"example.com", "it has no @"},
      {"a@b@example.com", "it has more than one @"},
      {"@example.com", "it has nothing before the @"},
      {"a@", "it has nothing after the @"},
      {"a b@example.com", "it holds a blank or a control character"},
      {"a\tb@example.com", "it holds a blank or a control character"},
      {"a@example.com\r\nBcc: x@evil.example", "it holds a line break"},
      {"a@example.com\nRCPT TO:<x@evil.example>", "it holds a line break"},
      {"a@example.com>", "it holds the character >"},
      {"<a@example.com", "it holds the character <"},
      {"a@example.com,b@example.com", "it holds the character ,"},
      {"\"a\"@example.com", "it holds the character \""},
      {"a@example.com;b", "it holds the character ;"},
      {"\xC5\xB7\xD1\xF4@example.com", "it holds characters other than ASCII"},
      {"a.@example.com", "its part before the @ has an empty part"},
      {"a..b@example.com", "its part before the @ has an empty part"},
      {"a@example..com", "its domain has an empty part"},
      {"a@example.com.", "its domain has an empty part"},
      {"a@exa_mple.com", "its domain holds the character _"},
      // Mail readers decode an encoded word and show another address.
      {"=?utf-8?q?x?=@b.example", "it holds =?, which mail readers take for an encoded word"},
      {"a=?b@example.com", "it holds =?, which mail readers take for an encoded word"},
      {std::string(243, 'a') + "@example.com", "it is longer than 254 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(addressProblem(c.address), c.problem) << c.address;
  EXPECT_EQ(addressProblem(std::string(242, 'a') + "@example.com"), "");  // 254 bytes
}

}  // namespace
}  // namespace bp::mail
