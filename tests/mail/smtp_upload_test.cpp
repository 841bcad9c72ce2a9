// The SMTP client hands libcurl the message in pieces of its upload buffer:
// whatever the message's size (none, a few lines, just below, at or above a
// whole number of buffers), the server receives every byte once, in order,
// its lines that begin with a dot among them, also where such a line begins
// right after a buffer's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/private_mail.h"
#include "common/temp_dir.h"
#include "mail/server_url.h"
#include "smtp/smtp_client.h"

namespace bp::test {
namespace {

constexpr auto kBuffer = static_cast<std::size_t>(smtp::kUploadBufferBytes);
constexpr std::size_t kOldBuffer = std::size_t{64} * 1024;  // libcurl's own size

// Lines of `bytes` bytes in all (at least 2), each ended by CR LF, every
// seventh beginning with a dot.
void fill(std::string& message, std::size_t bytes) {
  std::vector<std::size_t> lines;
  for (; bytes > 160; bytes -= 80) lines.push_back(80);
  if (bytes > 80) lines.push_back(bytes / 2);
  lines.push_back(bytes > 80 ? bytes - bytes / 2 : bytes);
  for (const std::size_t length : lines) {
    const bool dot = length >= 4 && (message.size() / 80) % 7 == 0;
    message += (dot ? "." : "") + std::string(length - 2 - (dot ? 1 : 0), 'x') + "\r\n";
  }
}

// A message of exactly `size` bytes (0, or at least 64) in lines ended by
// CR LF, with a line "..." at each byte of `dotLinesAt` (ascending).
std::string messageOf(std::size_t size, const std::vector<std::size_t>& dotLinesAt = {}) {
  if (size == 0) return "";
  std::string message = "Subject: upload\r\n\r\n";
  for (const std::size_t at : dotLinesAt) {
    fill(message, at - message.size());
    message += "...\r\n";
  }
  fill(message, size - message.size());
  return message;
}

// The client's settings for the test server.
smtp::ServerSettings settingsFor(const FaultSmtp& server) {
  smtp::ServerSettings settings;
  settings.server = *mail::parseServerUrl(server.url());
  settings.heloDomain = "zenlor.example";
  return settings;
}

struct Upload {
  const char* name;
  std::size_t size;
  std::vector<std::size_t> dotLinesAt;
};

class SmtpUpload : public ::testing::TestWithParam<Upload> {
 protected:
  void SetUp() override {
    if (const std::string why = FaultSmtp::unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(SmtpUpload, TheServerReceivesTheMessageWholeAndOnce) {
  const FaultSmtp server;
  smtp::SmtpClient client(settingsFor(server));
  const std::string message = messageOf(GetParam().size, GetParam().dotLinesAt);
  ASSERT_EQ(message.size(), GetParam().size);
  // Twice over the kept connection: nothing of the first upload is left for the second.
  for (int i = 0; i < 2; ++i) {
    const smtp::Reply reply = client.send("registrar@zenlor.example", "investor@example.com", message);
    ASSERT_EQ(reply.verdict, smtp::Verdict::Accepted) << reply.text;
  }
  const std::vector<std::string> received = server.received();
  ASSERT_EQ(received.size(), 2U);
  for (const std::string& file : received) {
    const std::string bytes = readFile(file);
    EXPECT_EQ(bytes.size(), message.size());
    EXPECT_TRUE(bytes == message) << "the message differs from byte "
                                  << std::mismatch(bytes.begin(), bytes.end(), message.begin(), message.end()).first -
                                         bytes.begin();
  }
  EXPECT_EQ(server.events("connect").size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmtpUpload,
                         ::testing::Values(Upload{"Empty", 0, {}}, Upload{"Small", 200, {}},
                                           Upload{"OverTheOldBuffer", 3 * kOldBuffer + 1, {kOldBuffer, 2 * kOldBuffer}},
                                           Upload{"BufferLessOne", kBuffer - 1, {}}, Upload{"OneBuffer", kBuffer, {}},
                                           Upload{"DotLineAfterTheBuffer", kBuffer + 100, {kBuffer}},
                                           Upload{"TwoBuffers", 2 * kBuffer, {kBuffer - 1}},
                                           Upload{"TwoBuffersAndABit", 2 * kBuffer + 77, {kBuffer + 1, 2 * kBuffer}}),
                         [](const ::testing::TestParamInfo<Upload>& info) { return std::string(info.param.name); });

// The word before the end: asked once every byte of the message has gone,
// while the server still has no message; yes ends it whole, no gives it up
// (the server keeps nothing) and the next message goes on a new connection.
// The messages have lines that begin with a dot, which libcurl doubles.
TEST_F(SmtpUpload, TheMessageEndsOnlyOnTheWordAskedBeforeItsEnd) {
  const FaultSmtp server;
  smtp::SmtpClient client(settingsFor(server));
  for (const std::size_t size : {std::size_t{200}, kBuffer + 100}) {
    SCOPED_TRACE(size);
    const std::string message = messageOf(size, {});
    const std::size_t before = server.received().size();
    int asked = 0;
    const smtp::Reply withheld = client.send("registrar@zenlor.example", "investor@example.com", message, [&] {
      ++asked;
      return false;
    });
    EXPECT_EQ(withheld.verdict, smtp::Verdict::Withheld) << withheld.text;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(server.received().size(), before) << "a message given up before its end";
    asked = 0;
    const smtp::Reply ended = client.send("registrar@zenlor.example", "investor@example.com", message, [&] {
      ++asked;
      EXPECT_EQ(server.received().size(), before) << "asked before the end";
      return true;
    });
    ASSERT_EQ(ended.verdict, smtp::Verdict::Accepted) << ended.text;
    EXPECT_EQ(asked, 1);
    const std::vector<std::string> received = server.received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_TRUE(readFile(received.back()) == message);
  }
  // The first connection, and one more after each message given up (its connection is left).
  EXPECT_EQ(server.events("connect").size(), 3U);
}

}  // namespace
}  // namespace bp::test
