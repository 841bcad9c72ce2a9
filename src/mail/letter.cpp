#include "mail/letter.h"

#include "data/date_forms.h"
#include "data/failure.h"
#include "data/issuer.h"
#include "data/text_ops.h"
#include "mail/address.h"
#include "text/codec.h"

namespace bp::mail {

namespace {

constexpr const char* kIssuerName = data::issuer::kShortName;

// Characters that break a line, control a terminal or turn the text around
// where a mail reader shows it: the C0 and C1 controls, the line and paragraph
// separators and the bidirectional embeddings, overrides and isolates.
bool isOdd(char16_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// GB2312 bytes from the data file as UTF-8, every odd character a blank: a
// value from a file never breaks a header or a line of the text, nor shows
// it in another order.
std::string utf8Of(const std::string& gb) {
  QString text = text::toUnicode(gb);
  for (QChar& c : text)
    if (isOdd(c.unicode())) c = u' ';
  return text.toStdString();
}

std::string titleOf(const std::string& kind) {
  if (kind == "0") return "基金账户确认书";
  if (kind == "2") return "基金账户余额证明";
  return "交易对账单";
}

std::string chineseDate(const std::string& date) { return utf8Of(data::dateText(date, data::kChinese)); }

// The period as the document states it: the certificate's day, the others' span.
std::string periodOf(const std::string& kind, const std::string& start, const std::string& end) {
  if (kind == "2") return "截至" + chineseDate(end);
  return chineseDate(start) + "至" + chineseDate(end);
}

// TITLE_yyyymmdd.pdf, or TITLE.pdf when the end date is no eight digits.
std::string fileNameOf(const std::string& title, const std::string& end) {
  const bool digits = end.size() == 8 && end.find_first_not_of("0123456789") == std::string::npos;
  return title + (digits ? "_" + end : "") + ".pdf";
}

std::string passwordSentence(bool investorsPassword) {
  if (!investorsPassword) return "文件已加密，打开密码已另行通知您。";
  return "文件已加密，打开密码为您开户证件号码的后六位，其中不是数字的字符（如“X”）以“9”代替。";
}

// What the kind's document is for, in a sentence.
std::string purposeOf(const std::string& kind) {
  if (kind == "0") return "确认书载明您的基金账户开户资料及至今已确认的交易，请认真核对，如有错漏请及时办理信息变更。";
  if (kind == "2") return "余额证明载明您基金账户的持有份额，可向银行等机构出示。";
  return "对账单载明您的基金持有情况及本期已确认的交易明细，请认真核对。";
}

// The kind's own text: what is attached, what it is for, how it opens, whom to ask.
std::string ownBody(const std::string& kind, const Letter& letter, bool investorsPassword) {
  return letter.investorName + "：\n\n您好！附件是" + kIssuerName + "为您制作的" + letter.title + "（" + letter.period +
         "），PDF 文件“" + letter.fileName + "”。" + purposeOf(kind) + "\n\n" + passwordSentence(investorsPassword) +
         "\n\n如有疑问，请致电客户服务热线 " + data::issuer::kHotline + "，或访问 " + data::issuer::kWebAddress +
         "。\n\n本邮件由系统自动发送，请勿直接回复。\n\n" + kIssuerName + "\n";
}

}  // namespace

std::string fingerprintInput(const std::string& name, const data::LineList& lines) {
  std::string bytes = name + '\n';
  for (int i = 0; i < lines.count(); ++i) {
    bytes += lines.line(i);
    bytes += '\n';
  }
  return bytes;
}

std::string fillPlaceholders(const std::string& text, const Letter& letter) {
  const std::pair<std::string_view, const std::string*> fields[] = {
      {"{name}", &letter.investorName}, {"{period}", &letter.period}, {"{title}", &letter.title}};
  std::string filled;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [placeholder, value] : fields) {
      if (text.compare(i, placeholder.size(), placeholder) == 0) {
        filled += *value;
        i += placeholder.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) filled += text[i++];
  }
  return filled;
}

Letter letterFor(const data::BillFile& bill, const std::string& kind, const LetterSettings& settings,
                 const std::string& fingerprint) {
  Letter letter;
  std::string address, name;
  bool found = false, whole = false;
  bill.readHeader(-1, [&](const data::HeaderValue& v) {
    if (v.field == settings.toField) {
      address = data::trim(v.value);
      found = true;
      whole = v.whole;
    }
    if (v.field == data::kInvestorNameField) name = data::trim(v.value);
  });
  const std::string field = "field " + std::to_string(settings.toField);
  // A line cut short inside the field (by a stray line end or NUL, or at the
  // bytes read of a line), or a quote missing or too many, leaves another
  // address than the one written: the document waits for a mended file.
  if (found && !whole) throw data::Failure("The investor's e-mail address in " + field + " is cut or malformed");
  if (address.empty())
    throw data::Failure("The data file gives no e-mail address in " + field + " of its header record");
  if (const std::string problem = addressProblem(address); !problem.empty())
    throw data::Failure("The e-mail address in " + field + " of the header record is not usable: " + problem);
  letter.to = address;
  letter.investorName = utf8Of(name);
  letter.title = titleOf(kind);
  const std::string start = data::trim(bill.lines.line(data::kStartDateLine));
  const std::string end = data::trim(bill.lines.line(data::kEndDateLine));
  letter.period = periodOf(kind, start, end);
  letter.subject = std::string(kIssuerName) + " " + letter.title + " " + letter.period;
  letter.fileName = fileNameOf(letter.title, end);
  letter.body = settings.ownText.empty() ? ownBody(kind, letter, settings.investorsPassword)
                                         : fillPlaceholders(settings.ownText, letter);
  letter.messageId = fingerprint + "." + (kind.empty() ? "x" : kind) + "@" + settings.senderDomain;
  return letter;
}

}  // namespace bp::mail
