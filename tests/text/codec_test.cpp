// GB18030 bytes to and from Unicode.
#include <gtest/gtest.h>

#include "text/codec.h"

namespace bp::text {
namespace {

TEST(TextCodec, DecodesGbBytes) {
  struct Case {
    std::string gb;
    QString unicode;
  } const cases[] = {
      {"", ""},
      {"20080630", "20080630"},
      {"\xD6\xD0\xCE\xC4", QString::fromUtf8("中文")},
      {"\xBB\xF9\xBD\xF0 A-1", QString::fromUtf8("基金 A-1")},
      {"\xA3\xA8\xA3\xA9", QString::fromUtf8("（）")},
      {"\x81\x30\x81\x30", QString(QChar(0x80))},                   // four-byte code
      {"\x95\x32\x82\x36", QString::fromUtf8("\xF0\xA0\x80\x80")},  // beyond the BMP
  };
  for (const Case& c : cases) EXPECT_EQ(toUnicode(c.gb), c.unicode) << c.gb;
}

TEST(TextCodec, InvalidBytesBecomeReplacementCharacters) {
  const QString r(QChar(0xFFFD));
  struct Case {
    std::string gb;
    QString unicode;
  } const cases[] = {
      {"\xFF"
       "A",
       r + "A"},
      {"A\xD6", "A" + r},                             // cut-off two-byte code at the end
      {"\xD6 B", r + " B"},                           // lead byte without its second byte
      {"\x80\xD6\xD0", r + QString::fromUtf8("中")},  // decoding goes on after the fault
      {std::string("a\0b", 3), QString("a") + QChar(0) + "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(toUnicode(c.gb), c.unicode);
}

TEST(TextCodec, EncodesUnicodeAndUtf8AndRoundTrips) {
  EXPECT_EQ(toGb(QString::fromUtf8("第1页,共2页")),
            "\xB5\xDA"
            "1\xD2\xB3,\xB9\xB2"
            "2\xD2\xB3");
  EXPECT_EQ(toGb(std::string_view("交易对账单")), "\xBD\xBB\xD2\xD7\xB6\xD4\xD5\xCB\xB5\xA5");
  EXPECT_EQ(toGb(std::string_view("")), "");
  for (const char* utf8 : {"基金账户余额证明 Certificate", "（ID: 123）", "\xC2\x80", "\xF0\x90\x80\x80"}) {
    const QString text = QString::fromUtf8(utf8);
    EXPECT_EQ(toUnicode(toGb(text)), text) << utf8;
  }
}

}  // namespace
}  // namespace bp::text
