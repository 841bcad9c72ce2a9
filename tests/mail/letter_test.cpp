// Each document's letter from its data file: the investor's address from the
// field the run names, the subject and attachment name from the document's
// title and period, the text, and a Message-ID that a second run gives again.
#include <gtest/gtest.h>

#include "data/failure.h"
#include "data/line_list.h"
#include "mail/letter.h"
#include "text/codec.h"

namespace bp::mail {
namespace {

// A data file of `kind` for the period 20080401 to 20080630 whose header
// record has `fields` (UTF-8, written as GB2312).
data::LineList dataFile(const std::string& kind, const std::vector<std::string>& fields) {
  std::string text = kind + "\r\n0\r\n20080401\r\n20080630\r\n";
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + ("\"" + text::toGb(fields[i]) + "\"");
  text += "\r\n\"2\",\"660001\"\r\n";
  data::LineList lines;
  lines.loadFromBytes(text);
  return lines;
}

// A header record: the investor 欧阳晓梅 (field 7), `address` in field 17.
std::vector<std::string> header(const std::string& address) {
  std::vector<std::string> fields(41, "");
  fields[0] = "1";
  fields[6] = "欧阳晓梅";
  fields[16] = address;
  return fields;
}

LetterSettings settings() {
  LetterSettings s;
  s.toField = 17;
  s.senderDomain = "zenlor.example";
  return s;
}

TEST(Letter, SaysWhatTheDocumentIsAndWhereItGoes) {
  struct Case {
    const char* kind;
    const char* subject;
    const char* fileName;
  } cases[] = {
      {"1", "澄岳基金 交易对账单 2008年04月01日至2008年06月30日", "交易对账单_20080630.pdf"},
      {"0", "澄岳基金 基金账户确认书 2008年04月01日至2008年06月30日", "基金账户确认书_20080630.pdf"},
      {"2", "澄岳基金 基金账户余额证明 截至2008年06月30日", "基金账户余额证明_20080630.pdf"},
  };
  for (const Case& c : cases) {
    const Letter letter =
        letterFor({dataFile(c.kind, header(" ouyang.xm@example.com ")), ",", "\""}, c.kind, settings(), "0a1b");
    EXPECT_EQ(letter.to, "ouyang.xm@example.com");
    EXPECT_EQ(letter.investorName, "欧阳晓梅");
    EXPECT_EQ(letter.subject, c.subject);
    EXPECT_EQ(letter.fileName, c.fileName);
    EXPECT_EQ(letter.messageId, std::string("0a1b.") + c.kind + "@zenlor.example");
    EXPECT_NE(letter.body.find("欧阳晓梅"), std::string::npos);
    EXPECT_NE(letter.body.find(letter.fileName), std::string::npos);
  }
}

TEST(Letter, TellsHowThePasswordIsFormedNeverThePassword) {
  std::vector<std::string> fields = header("ouyang.xm@example.com");
  fields[13] = "440305198203154425";  // the identity number: the password is 154425
  LetterSettings s = settings();
  const Letter own = letterFor({dataFile("1", fields), ",", "\""}, "1", s, "f");
  EXPECT_NE(own.body.find("证件号码的后六位"), std::string::npos) << own.body;
  s.investorsPassword = false;
  const Letter given = letterFor({dataFile("1", fields), ",", "\""}, "1", s, "f");
  EXPECT_NE(given.body.find("另行通知"), std::string::npos) << given.body;
  for (const Letter& letter : {own, given}) {
    EXPECT_EQ(letter.body.find("154425"), std::string::npos);
    EXPECT_EQ(letter.body.find("440305198203154425"), std::string::npos);
  }
}

TEST(Letter, FillsTheRegistrarsOwnText) {
  LetterSettings s = settings();
  s.ownText = "{name}：{title}（{period}）见附件。{other} {name";
  const Letter letter = letterFor({dataFile("1", header("a@example.com")), ",", "\""}, "1", s, "f");
  EXPECT_EQ(letter.body, "欧阳晓梅：交易对账单（2008年04月01日至2008年06月30日）见附件。{other} {name");
}

TEST(Letter, ValuesFromTheFileNeverBreakALine) {
  std::vector<std::string> fields = header("a@example.com");
  fields[6] = "欧阳\t晓\x1b梅";
  const Letter letter = letterFor({dataFile("1", fields), ",", "\""}, "1", settings(), "f");
  EXPECT_EQ(letter.investorName, "欧阳 晓 梅");
}

// Characters that turn the text around, control a terminal or end a line in
// some mail readers are blanks in the subject and the text, as the control
// characters are.
TEST(Letter, ValuesFromTheFileNeverReorderOrBreakTheText) {
  for (const char* odd : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
                          "\u0080", "\u0085", "\u009B", "\u009F", "\u2028", "\u2029"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(odd)));
    std::vector<std::string> fields = header("a@example.com");
    fields[6] = std::string("欧阳") + odd + "晓梅";
    // The start date's four bytes of the year are the character's GB18030 form.
    const std::string year = text::toGb(std::string_view(odd));
    ASSERT_EQ(year.size(), 4u);
    data::LineList lines = dataFile("1", fields);
    std::string bytes;
    for (int i = 0; i < lines.count(); ++i) bytes += (i == 2 ? year + "0401" : lines.line(i)) + "\r\n";
    lines.loadFromBytes(bytes);
    const Letter letter = letterFor({lines, ",", "\""}, "1", settings(), "f");
    EXPECT_EQ(letter.investorName, "欧阳 晓梅");
    EXPECT_EQ(letter.subject, "澄岳基金 交易对账单  年04月01日至2008年06月30日");
    EXPECT_EQ(letter.body.find(odd), std::string::npos);
    EXPECT_NE(letter.body.find("欧阳 晓梅"), std::string::npos);
  }
}

// The address as the mailing takes it: a whole field that ended with its
// closing quote within the 4096 bytes read of its line. Each of these lost
// the address's last byte, or a quote inside it, and gave another address.
TEST(Letter, FailsWhenTheAddressFieldIsCutOrMalformed) {
  // The header with the address wangjg1978@example.com.cn, its line 4096
  // bytes up to the "." after "com": field 3 fills it up.
  const auto cutAt4096 = [] {
    std::vector<std::string> fields = header("wangjg1978@example.com.cn");
    const std::string line = dataFile("1", fields).line(4);
    const std::size_t end = line.find("@example.com.") + std::string("@example.com.").size();
    fields[2] = std::string(data::LineList::kMaxLineBytes - end, 'x');
    return fields;
  };
  struct Case {
    const char* name;
    std::vector<std::string> fields;
  } cases[] = {
      {"stray CR after the address", header("wangjg1978@example.com\r")},
      {"stray LF inside the field", header("a@b.example\ncn")},
      {"NUL inside the field", header(std::string("a@b.example\0cn", 14))},
      {"line cut at 4096 bytes inside the address", cutAt4096()},
      {"no closing quote before the next field", header("a@b.example,\"x")},
      {"quote inside the field", header("wang\"jg1978@example.com")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const data::LineList lines = dataFile("1", c.fields);
    try {
      const Letter letter = letterFor({lines, ",", "\""}, "1", settings(), "f");
      ADD_FAILURE() << "mailed to " << letter.to;
    } catch (const data::Failure& failure) {
      EXPECT_STREQ(failure.what(), "The investor's e-mail address in field 17 is cut or malformed");
    }
  }
}

TEST(Letter, TakesAWholeAddressFieldWhereverItEndsTheLine) {
  // The address as the header's last field.
  std::vector<std::string> last = header("wangjg1978@example.com.cn");
  last.resize(17);
  EXPECT_EQ(letterFor({dataFile("1", last), ",", "\""}, "1", settings(), "f").to, "wangjg1978@example.com.cn");
  // The line cut at 4096 bytes just after the address's closing quote.
  std::vector<std::string> fields = header("wangjg1978@example.com.cn");
  const std::string line = dataFile("1", fields).line(4);
  const std::size_t end = line.find("@example.com.cn\"") + std::string("@example.com.cn\"").size();
  fields[2] = std::string(data::LineList::kMaxLineBytes - end, 'x');
  const data::LineList cut = dataFile("1", fields);
  ASSERT_EQ(cut.line(4).size(), data::LineList::kMaxLineBytes);
  ASSERT_EQ(cut.line(4).back(), '"');
  EXPECT_EQ(letterFor({cut, ",", "\""}, "1", settings(), "f").to, "wangjg1978@example.com.cn");
}

TEST(Letter, FailsWithoutAUsableAddress) {
  const auto problem = [](const data::LineList& lines, int field) {
    LetterSettings s = settings();
    s.toField = field;
    try {
      letterFor({lines, ",", "\""}, "1", s, "f");
    } catch (const data::Failure& failure) {
      return std::string(failure.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(problem(dataFile("1", header("")), 17),
            "The data file gives no e-mail address in field 17 of its header record");
  EXPECT_EQ(problem(dataFile("1", header("a@example.com")), 60),
            "The data file gives no e-mail address in field 60 of its header record");
  EXPECT_EQ(problem(dataFile("1", header("a@example.com>\tBcc:x@evil.example")), 17),
            "The e-mail address in field 17 of the header record is not usable: it holds the character >");
  data::LineList noHeader;
  noHeader.loadFromBytes("1\r\n0\r\n20080401\r\n20080630\r\n");
  EXPECT_EQ(problem(noHeader, 17), "The data file gives no e-mail address in field 17 of its header record");
}

TEST(Letter, FingerprintsTheFilesNameAndWholeContent) {
  const data::LineList one = dataFile("1", header("a@example.com"));
  const data::LineList other = dataFile("1", header("b@example.com"));
  EXPECT_EQ(fingerprintInput("4711.txt", one), fingerprintInput("4711.txt", dataFile("1", header("a@example.com"))));
  EXPECT_NE(fingerprintInput("4711.txt", one), fingerprintInput("4711.txt", other));
  EXPECT_NE(fingerprintInput("4711.txt", one), fingerprintInput("4712.txt", one));
}

}  // namespace
}  // namespace bp::mail
