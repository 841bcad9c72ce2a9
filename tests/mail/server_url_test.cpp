// The mail server's URL: its two forms, their ports, and which hosts are this
// machine (where plain SMTP is allowed).
#include <gtest/gtest.h>

#include "mail/server_url.h"

namespace bp::mail {
namespace {

TEST(ServerUrl, ReadsBothFormsWithTheirPorts) {
  struct Case {
    const char* url;
    bool implicitTls;
    const char* host;
    int port;
    bool loopback;
  } cases[] = {
      {"smtp://mail.example.com", false, "mail.example.com", 25, false},
      {"smtp://mail.example.com:587", false, "mail.example.com", 587, false},
      {"smtps://mail.example.com", true, "mail.example.com", 465, false},
      {"smtps://mail.example.com:4650/", true, "mail.example.com", 4650, false},
      {"smtp://localhost:2525", false, "localhost", 2525, true},
      {"smtp://127.0.0.1", false, "127.0.0.1", 25, true},
      {"smtp://127.8.9.10:26", false, "127.8.9.10", 26, true},
      {"smtp://[::1]:2525", false, "[::1]", 2525, true},
      {"smtp://[2001:db8::1]", false, "[2001:db8::1]", 25, false},
      {"smtp://128.0.0.1", false, "128.0.0.1", 25, false},
      {"smtp://127.0.0.1.example.com", false, "127.0.0.1.example.com", 25, false},
      {"smtp://localhost.example.com", false, "localhost.example.com", 25, false},
  };
  for (const Case& c : cases) {
    const std::optional<ServerUrl> url = parseServerUrl(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(url->implicitTls, c.implicitTls) << c.url;
    EXPECT_EQ(url->host, c.host) << c.url;
    EXPECT_EQ(url->port, c.port) << c.url;
    EXPECT_EQ(url->loopback, c.loopback) << c.url;
  }
  EXPECT_EQ(parseServerUrl("smtps://mail.example.com")->text(), "smtps://mail.example.com:465");
}

TEST(ServerUrl, RefusesOtherSchemesCredentialsAndPaths) {
  for (const char* url : {"", "mail.example.com", "http://mail.example.com", "smtp://", "smtp://:25",
                          "smtp://user:secret@mail.example.com", "smtp://mail.example.com/helo",
                          "smtp://mail.example.com?x=1", "smtp://mail.example.com:0", "smtp://mail.example.com:65536",
                          "smtp://mail.example.com:", "smtp://mail.example.com:25x", "smtp://[::1", "smtp://[::1]x",
                          "smtp://mail example.com"})
    EXPECT_FALSE(parseServerUrl(url)) << url;
}

}  // namespace
}  // namespace bp::mail
