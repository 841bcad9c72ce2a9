// GB2312/GB18030 bytes to and from Unicode with iconv. Decoding never fails: a
// byte that starts no valid sequence becomes U+FFFD and decoding goes on.
#include "text/codec.h"

#include <iconv.h>

#include <QStringDecoder>

#include <cerrno>
#include <stdexcept>

namespace bp::text {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv cannot convert between GB18030 and UTF-8");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; each byte iconv rejects is replaced by `replacement` (or, when
  // that is empty, makes the whole conversion stop there).
  std::string convert(std::string_view in, std::string_view replacement) const {
    std::string out;
    out.reserve(in.size() * 3 / 2 + 8);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[1024];
    while (left > 0) {
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut off at the end): skip one byte.
      out.append(replacement);
      ++src;
      --left;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return out;
  }

 private:
  iconv_t cd_;
};

const Converter& decoder() {
  static const Converter converter("UTF-8", "GB18030");
  return converter;
}

const Converter& encoder() {
  static const Converter converter("GB18030", "UTF-8");
  return converter;
}

}  // namespace

QString toUnicode(std::string_view gb) {
  // Plain ASCII needs no conversion (most texts of a bill are digits).
  bool ascii = true;
  for (const char c : gb) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(gb.data(), static_cast<qsizetype>(gb.size()));
  const std::string utf8 = decoder().convert(gb, "\xEF\xBF\xBD");
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toGb(const QString& text) { return toGb(std::string_view(text.toUtf8().toStdString())); }

std::string toGb(std::string_view utf8) {
  // GB18030 encodes every Unicode character, so only broken UTF-8 is dropped.
  return encoder().convert(utf8, "?");
}

bool isUtf8(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !utf8.hasError();
}

QString displayText(const std::string& bytes) {
  // A byte order mark at the start is part of the text (of a path, say), not dropped.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return toUnicode(bytes);
}

}  // namespace bp::text
