#include "signing/pkcs11_uri.h"

namespace bp::signing {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<Pkcs11Uri> parsePkcs11Uri(const std::string& uri) {
  const std::string scheme = "pkcs11:";
  if (uri.rfind(scheme, 0) != 0) return std::nullopt;
  // The path's attributes are separated by ';', the query's by '&'.
  const std::size_t queryAt = uri.find('?');
  const std::string path =
      uri.substr(scheme.size(), queryAt == std::string::npos ? std::string::npos : queryAt - scheme.size());
  const std::string query = queryAt == std::string::npos ? std::string() : uri.substr(queryAt + 1);
  Pkcs11Uri result;
  const auto take = [&result](const std::string& list, char separator) {
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(separator, start);
      if (end == std::string::npos) end = list.size();
      const std::string attribute = list.substr(start, end - start);
      start = end + 1;
      if (attribute.empty()) continue;
      const std::size_t eq = attribute.find('=');
      if (eq == std::string::npos) return false;
      const std::string name = attribute.substr(0, eq);
      const std::optional<std::string> value = percentDecoded(attribute.substr(eq + 1));
      if (!value) return false;
      if (name == "token")
        result.token = *value;
      else if (name == "manufacturer")
        result.manufacturer = *value;
      else if (name == "model")
        result.model = *value;
      else if (name == "serial")
        result.serial = *value;
      else if (name == "object")
        result.object = *value;
      else if (name == "id")
        result.id = *value;
      else if (name == "pin-value" || name == "pin-source")
        result.pinGiven = true;
      // Other attributes (type, library-*, slot-*, module-*) choose nothing here.
    }
    return true;
  };
  if (!take(path, ';') || !take(query, '&')) return std::nullopt;
  return result;
}

}  // namespace bp::signing
