// The message as GMime builds it, read back by GMime's parser: every header
// ASCII on CR LF lines, the Chinese subject and file name decoded again, the
// text and the PDF's bytes as they went in.
#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include "data/failure.h"
#include "mime/mime_message.h"

namespace bp::mime {
namespace {

mail::Letter letter() {
  mail::Letter l;
  l.to = "ouyang.xm@example.com";
  l.subject = "澄岳基金 交易对账单 2008年04月01日至2008年06月30日";
  l.body = "欧阳晓梅：\n\n附件是交易对账单。\n";
  l.fileName = "交易对账单_20080630.pdf";
  l.messageId = "0a1b2c.1@zenlor.example";
  return l;
}

std::string contentOf(GMimePart* part) {
  GMimeStream* out = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out);
  const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
  std::string text(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(out);
  return text;
}

// The Subject, each encoded word decoded on its own (GMime's own decoder
// carries its base64 state from one word into the next, and loses a word
// that follows one ending in padding; mail readers decode word by word).
std::string subjectOf(GMimeMessage* message) {
  GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
  const std::string raw = g_mime_header_get_raw_value(g_mime_header_list_get_header(headers, "Subject"));
  std::string decoded;
  for (std::size_t at = raw.find("=?"); at != std::string::npos; at = raw.find("=?", at)) {
    const std::size_t end = raw.find("?=", raw.find('?', raw.find('?', at + 2) + 1) + 1);
    if (end == std::string::npos) break;
    char* word = g_mime_utils_header_decode_text(nullptr, raw.substr(at, end + 2 - at).c_str());
    decoded += word;
    g_free(word);
    at = end + 2;
  }
  return decoded;
}

TEST(MimeMessage, ReadsBackAsItWasMeant) {
  std::string pdf = "%PDF-1.7\n";
  for (int i = 0; i < 5000; ++i) pdf += static_cast<char>(i * 7);
  pdf += "\n.\r\n.line that begins with a dot\r\n";
  pdf += std::string(200, '\xFF');  // the bytes of the line that stands in for the PDF while GMime writes
  const std::string bytes =
      messageBytes(letter(), {"registrar@zenlor.example", "澄岳基金注册登记中心"}, pdf, 1215000000);

  const std::size_t headerEnd = bytes.find("\r\n\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  const std::string headers = bytes.substr(0, headerEnd + 2);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(headers[i]), 0x80) << "raw byte in the headers at " << i;
    if (headers[i] == '\n') ASSERT_EQ(headers[i - 1], '\r');
  }
  for (const char* name :
       {"From: ", "To: ", "Date: ", "Subject: ", "Message-Id: <0a1b2c.1@zenlor.example>", "MIME-Version: 1.0"})
    EXPECT_NE(headers.find(name), std::string::npos) << name << " in\n" << headers;

  // GMime's parser reads line feeds: the lines as a mail store keeps them.
  std::string unix;
  for (const char c : bytes)
    if (c != '\r') unix += c;
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(unix.data(), unix.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(subjectOf(message), letter().subject);
  InternetAddressList* from = g_mime_message_get_from(message);
  ASSERT_EQ(internet_address_list_length(from), 1);
  EXPECT_STREQ(internet_address_get_name(internet_address_list_get_address(from, 0)), "澄岳基金注册登记中心");
  EXPECT_STREQ(g_mime_message_get_message_id(message), "0a1b2c.1@zenlor.example");

  GMimeMultipart* mixed = GMIME_MULTIPART(g_mime_message_get_mime_part(message));
  ASSERT_EQ(g_mime_multipart_get_count(mixed), 2);
  GMimePart* text = GMIME_PART(g_mime_multipart_get_part(mixed, 0));
  GMimePart* attachment = GMIME_PART(g_mime_multipart_get_part(mixed, 1));
  EXPECT_STREQ(g_mime_object_get_content_type_parameter(GMIME_OBJECT(text), "charset"), "utf-8");
  EXPECT_EQ(contentOf(text), "欧阳晓梅：\r\n\r\n附件是交易对账单。\r\n");
  GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(attachment));
  EXPECT_TRUE(g_mime_content_type_is_type(type, "application", "pdf"));
  EXPECT_EQ(g_mime_part_get_content_encoding(attachment), GMIME_CONTENT_ENCODING_BASE64);
  EXPECT_STREQ(g_mime_part_get_filename(attachment), "交易对账单_20080630.pdf");
  EXPECT_EQ(contentOf(attachment), pdf);
  // Every line of the message ends with CR LF, none longer than base64's 76 characters.
  for (std::size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
    ASSERT_GT(end, at);
    EXPECT_EQ(bytes[end - 1], '\r') << at;
    EXPECT_LE(end - 1 - at, 76u) << bytes.substr(at, end - at);
  }
  g_object_unref(message);
  g_object_unref(parser);
  g_object_unref(stream);
}

// The To and From headers carry the addresses the message goes to and comes
// from, as they are: GMime reads an "xn--" domain label as an international
// name and writes its own form of it back, which from a label that is no
// well-formed one is another address or not ASCII.
TEST(MimeMessage, WritesEachAddressAsItIsOrRefusesIt) {
  struct Case {
    const char* to;
    const char* from;
    bool written;
  } cases[] = {
      {"a@xn--fiqs8s.cn", "registrar@zenlor.example", true},
      {"A@XN--FIQS8S.CN", "registrar@zenlor.example", true},
      {"xn--a@example.com", "registrar@xn--fiqs8s.cn", true},
      {"lixiuying@xn--example.com", "registrar@zenlor.example", false},  // written as xn--kxakid7f
      {"a@xn--a.com", "registrar@zenlor.example", false},                // written as a@.com
      {"a@xn--ls8h.la", "registrar@zenlor.example", false},              // written in UTF-8
      {"ouyang.xm@example.com", "registrar@xn--a.example", false},
  };
  for (const Case& c : cases) {
    mail::Letter l = letter();
    l.to = c.to;
    if (!c.written) {
      EXPECT_THROW(messageBytes(l, {c.from, ""}, "%PDF-1.7\n", 1215000000), data::Failure) << c.to << " " << c.from;
      continue;
    }
    const std::string bytes = messageBytes(l, {c.from, ""}, "%PDF-1.7\n", 1215000000);
    EXPECT_NE(bytes.find(std::string("\r\nTo: ") + c.to + "\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(std::string("From: ") + c.from + "\r\n"), std::string::npos) << bytes;
  }
}

}  // namespace
}  // namespace bp::mime
