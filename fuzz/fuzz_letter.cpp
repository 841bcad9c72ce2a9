// The letter and its message from arbitrary file contents, as a mailing run
// makes them: the letter from the header record (field 17 the address), with
// the kind's own text and with a registrar's text, then the MIME message
// GMime builds, parsed back by GMime's parser. A data file without a usable
// address is a failure the run reports (as is an address that GMime would
// not write as it is); any other must give a message with
// exactly the headers we set (none a data value made), every header ASCII on
// CR LF lines, one To that is the letter's address, the Subject decoding to
// the letter's subject, and the text, the file name and the PDF as they went in.
#include <gmime/gmime.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/failure.h"
#include "data/line_list.h"
#include "mail/address.h"
#include "mail/letter.h"
#include "mime/mime_message.h"

#include "data_file_input.h"

namespace {

constexpr const char* kSenderAddress = "registrar@zenlor.example";
constexpr const char* kSenderName = "澄岳基金注册登记中心";
constexpr std::string_view kPdf = "%PDF-1.7\n\x80\x81\r\n.\r\n%%EOF\n";

void require(bool condition) {
  if (!condition) __builtin_trap();
}

template <typename T>
struct Owned {
  T* object;
  explicit Owned(T* o) : object(o) {}
  ~Owned() {
    if (object) g_object_unref(object);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

std::string contentOf(GMimeObject* object) {
  require(GMIME_IS_PART(object));
  GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object));
  require(content != nullptr);
  Owned<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(content, out.object);
  const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.object));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// The object's headers are exactly `allowed`, each once.
void checkHeaderNames(GMimeObject* object, std::initializer_list<std::string_view> allowed) {
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  std::map<std::string, int> seen;
  for (int i = 0; i < g_mime_header_list_get_count(headers); ++i)
    ++seen[g_mime_header_get_name(g_mime_header_list_get_header_at(headers, i))];
  require(seen.size() == allowed.size());
  for (const std::string_view name : allowed) {
    const auto it = seen.find(std::string(name));
    require(it != seen.end() && it->second == 1);
  }
}

// A header's value as it was written: the line folds undone, the blanks
// before it dropped (a long value begins on a folded line).
std::string rawHeader(GMimeObject* object, const char* name) {
  GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
  require(header != nullptr);
  std::string raw;
  for (const char* c = g_mime_header_get_raw_value(header); *c; ++c)
    if (*c != '\r' && *c != '\n') raw += *c;
  const std::size_t start = raw.find_first_not_of(" \t");
  return raw.erase(0, start == std::string::npos ? raw.size() : start);
}

// A text header's value as a mail reader decodes it: each encoded word
// decoded on its own (GMime's own decoder carries its base64 state from one
// word into the next), the blanks between two encoded words dropped and any
// other text kept as it is.
std::string decodedHeader(GMimeObject* object, const char* name) {
  const std::string raw = rawHeader(object, name);
  std::string decoded, pendingBlanks;
  bool afterWord = false;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t charsetEnd = raw.compare(at, 2, "=?") == 0 ? raw.find('?', at + 2) : std::string::npos;
    const std::size_t encodingEnd = charsetEnd == std::string::npos ? charsetEnd : raw.find('?', charsetEnd + 1);
    const std::size_t end = encodingEnd == std::string::npos ? encodingEnd : raw.find("?=", encodingEnd + 1);
    if (end != std::string::npos) {
      char* word = g_mime_utils_header_decode_text(nullptr, raw.substr(at, end + 2 - at).c_str());
      if (!afterWord) decoded += pendingBlanks;
      decoded += word;
      g_free(word);
      pendingBlanks.clear();
      afterWord = true;
      at = end + 2;
      continue;
    }
    const std::size_t next = raw.find_first_of(" \t", at);
    if (next == at) {
      pendingBlanks += raw[at++];
      continue;
    }
    const std::size_t wordEnd = next == std::string::npos ? raw.size() : next;
    decoded += pendingBlanks;
    decoded.append(raw, at, wordEnd - at);
    pendingBlanks.clear();
    afterWord = false;
    at = wordEnd;
  }
  return decoded + pendingBlanks;
}

// One mailbox: `address` as it goes on the wire (GMime's parser gives an
// "xn--" domain back decoded as well), shown as `name`, or with no name.
void checkMailbox(InternetAddressList* list, const std::string& address, const char* name) {
  require(list != nullptr && internet_address_list_length(list) == 1);
  InternetAddress* only = internet_address_list_get_address(list, 0);
  require(INTERNET_ADDRESS_IS_MAILBOX(only));
  require(address == internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(only)));
  const char* shown = internet_address_get_name(only);
  require(name ? (shown && std::string_view(shown) == name) : (!shown || !*shown));
}

void checkMessage(const bp::mail::Letter& letter, const std::string& bytes) {
  const std::size_t headerEnd = bytes.find("\r\n\r\n");
  require(headerEnd != std::string::npos);
  for (std::size_t i = 0; i <= headerEnd + 1; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    require(byte < 0x80 && byte != 0);
    if (byte == '\n') require(i > 0 && bytes[i - 1] == '\r');
    if (byte == '\r') require(bytes[i + 1] == '\n');
  }

  // GMime's parser reads line feeds: the lines as a mail store keeps them.
  std::string unix;
  for (const char c : bytes)
    if (c != '\r') unix += c;
  Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(unix.data(), unix.size()));
  Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.object));
  Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.object, nullptr));
  require(message.object != nullptr);
  GMimeObject* top = GMIME_OBJECT(message.object);
  checkHeaderNames(top, {"From", "To", "Subject", "Date", "Message-Id", "MIME-Version"});
  checkMailbox(g_mime_message_get_from(message.object), kSenderAddress, kSenderName);
  checkMailbox(g_mime_message_get_to(message.object), letter.to, nullptr);
  require(rawHeader(top, "To") == letter.to);  // the address alone, as it went in
  require(decodedHeader(top, "Subject") == letter.subject);
  const char* id = g_mime_message_get_message_id(message.object);
  require(id && letter.messageId == id);

  GMimeObject* body = g_mime_message_get_mime_part(message.object);
  require(GMIME_IS_MULTIPART(body) && g_mime_multipart_get_count(GMIME_MULTIPART(body)) == 2);
  checkHeaderNames(body, {"Content-Type"});
  GMimeObject* text = g_mime_multipart_get_part(GMIME_MULTIPART(body), 0);
  GMimeObject* attachment = g_mime_multipart_get_part(GMIME_MULTIPART(body), 1);
  checkHeaderNames(text, {"Content-Type", "Content-Transfer-Encoding"});
  checkHeaderNames(attachment, {"Content-Type", "Content-Disposition", "Content-Transfer-Encoding"});
  std::string crlf;
  for (const char c : letter.body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  require(contentOf(text) == crlf);
  const char* fileName = g_mime_part_get_filename(GMIME_PART(attachment));
  require(fileName && letter.fileName == fileName);
  require(contentOf(attachment) == kPdf);
}

void mailLetter(const bp::data::BillFile& bill, const std::string& kind, bool ownText) {
  bp::mail::LetterSettings settings;
  settings.toField = 17;
  settings.senderDomain = std::string(bp::mail::domainOf(kSenderAddress));
  if (ownText) settings.ownText = "{name}，您好！\n附件是您的{title}（{period}）。{未知}\n";
  settings.investorsPassword = !ownText;
  bp::mail::Letter letter;
  try {
    letter = bp::mail::letterFor(bill, kind, settings, "0a1b2c3d4e5f");
  } catch (const bp::data::Failure&) {
    return;  // no usable address: the run reports it and keeps the file
  }
  require(bp::mail::addressProblem(letter.to).empty());
  std::string message;
  try {
    message = bp::mime::messageBytes(letter, {kSenderAddress, kSenderName}, kPdf, 1215000000);
  } catch (const bp::data::Failure&) {
    // Refused only for an "xn--" part of the domain that GMime would write
    // back as another name.
    std::string domain(bp::mail::domainOf(letter.to));
    for (char& c : domain) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    require(domain.rfind("xn--", 0) == 0 || domain.find(".xn--") != std::string::npos);
    return;
  }
  checkMessage(letter, message);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_mime_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::forEachKind(data, size, [](const bp::data::BillFile& bill, const char* kind) {
    mailLetter(bill, kind, false);
    mailLetter(bill, kind, true);
  });
  return 0;
}
