#include "mime/mime_message.h"

#include <gmime/gmime.h>
#include <openssl/evp.h>

#include <memory>

#include "data/failure.h"

namespace bp::mime {

namespace {

// GObjects let go with their reference.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

void initialiseOnce() {
  static const bool done = [] {
    g_mime_init();
    return true;
  }();
  (void)done;
}

// A part whose content is `bytes`, sent in base64.
void setContent(GMimePart* part, std::string_view bytes) {
  Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  Ref<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
}

Ref<GMimeTextPart> textPart(const std::string& text) {
  Ref<GMimeTextPart> part(g_mime_text_part_new_with_subtype("plain"));
  g_mime_text_part_set_charset(part.get(), "utf-8");
  // The text's line ends as they go out: CR LF inside the base64 too.
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  setContent(GMIME_PART(part.get()), crlf);
  return part;
}

// The PDF goes into the message after GMime has put the message together:
// GMime writes the part with one line of base64 standing in for it, which
// the PDF's own base64 (OpenSSL's, in GMime's lines of 76 characters) then
// replaces. The line stands for 57 bytes of 0xFF, which no UTF-8 text of the
// message and none of its headers can hold: it is found only where it stands.
constexpr std::size_t kLineBytes = 57;  // of data, in a line of 76 characters
const std::string kStandIn(kLineBytes, '\xFF');
const std::string kStandInLine(76, '/');

Ref<GMimePart> pdfPart(const std::string& fileName) {
  Ref<GMimePart> part(g_mime_part_new_with_type("application", "pdf"));
  g_mime_part_set_filename(part.get(), fileName.c_str());
  setContent(part.get(), kStandIn);
  return part;
}

// `bytes` in base64, lines of 76 characters ended by CR LF but the last.
void appendBase64(std::string& out, std::string_view bytes) {
  const std::size_t at = out.size();
  out.resize(at + (bytes.size() + kLineBytes - 1) / kLineBytes * 78);
  char* to = out.data() + at;
  for (std::size_t i = 0; i < bytes.size(); i += kLineBytes) {
    if (i > 0) {
      *to++ = '\r';
      *to++ = '\n';
    }
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(to),
                                  reinterpret_cast<const unsigned char*>(bytes.data() + i),
                                  static_cast<int>(std::min(kLineBytes, bytes.size() - i)));
    to += n;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

// Adds the mailbox `address` (and `name`, or none) to the header of `type`.
// GMime reads an "xn--" label of the domain as an international name and
// writes it back in its own form: from a label that is no well-formed one
// that is another address, or not ASCII at all. The header must carry the
// address the message is sent to, so such an address is refused.
void addMailbox(GMimeMessage* message, GMimeAddressType type, const std::string& name, const std::string& address,
                const char* whose) {
  g_mime_message_add_mailbox(message, type, name.empty() ? nullptr : name.c_str(), address.c_str());
  InternetAddressList* list = g_mime_message_get_addresses(message, type);
  InternetAddress* added = internet_address_list_get_address(list, internet_address_list_length(list) - 1);
  const char* written = internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(added));
  if (!written || address != written)
    throw data::Failure(std::string("The ") + whose +
                        " e-mail address is not usable: its domain has an \"xn--\" part that is no well-formed "
                        "international domain name");
}

}  // namespace

std::string messageBytes(const mail::Letter& letter, const Sender& from, std::string_view pdf, std::time_t date) {
  initialiseOnce();
  Ref<GMimeMessage> message(g_mime_message_new(TRUE));
  addMailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, from.name, from.address, "sender's");
  addMailbox(message.get(), GMIME_ADDRESS_TYPE_TO, "", letter.to, "investor's");
  g_mime_message_set_subject(message.get(), letter.subject.c_str(), "utf-8");
  GDateTime* when = g_date_time_new_from_unix_local(static_cast<gint64>(date));
  g_mime_message_set_date(message.get(), when);
  g_date_time_unref(when);
  g_mime_message_set_message_id(message.get(), letter.messageId.c_str());

  Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
  const Ref<GMimeTextPart> text = textPart(letter.body);
  const Ref<GMimePart> attachment = pdfPart(letter.fileName);
  g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
  g_mime_multipart_add(mixed.get(), GMIME_OBJECT(attachment.get()));
  g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));

  GMimeFormatOptions* format = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
  g_mime_format_options_set_param_encoding_method(format, GMIME_PARAM_ENCODING_METHOD_RFC2231);
  Ref<GMimeStream> out(g_mime_stream_mem_new());
  const gint64 written = g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), format, out.get());
  g_mime_format_options_free(format);
  if (written < 0) throw data::Failure("The message cannot be put together");
  const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  const std::string_view made(reinterpret_cast<const char*>(bytes->data), bytes->len);
  const std::size_t standIn = made.find(kStandInLine);
  if (standIn == std::string_view::npos || made.find(kStandInLine, standIn + 1) != std::string_view::npos)
    throw data::Failure("The message cannot be put together");
  std::string whole;
  whole.reserve(made.size() + pdf.size() / kLineBytes * 78 + 78);
  whole.append(made.substr(0, standIn));
  appendBase64(whole, pdf);
  whole.append(made.substr(standIn + kStandInLine.size()));
  return whole;
}

}  // namespace bp::mime
