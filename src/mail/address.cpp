#include "mail/address.h"

namespace bp::mail {

namespace {

// Characters that stand for something else in an address header or an SMTP
// path, or that would need quoting.
constexpr std::string_view kSpecials = "<>,;:\"()[]\\";

bool isLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string domainProblem(std::string_view domain) {
  if (domain.empty()) return "it has nothing after the @";
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = domain.find('.', start);
    const std::string_view label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty()) return "its domain has an empty part";
    for (const char c : label)
      if (!isLabelChar(c)) return std::string("its domain holds the character ") + c;
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

std::string addressProblem(std::string_view address) {
  if (address.empty()) return "it is empty";
  if (address.size() > kMaxAddressBytes) return "it is longer than " + std::to_string(kMaxAddressBytes) + " bytes";
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') return "it holds a line break";
    if (byte <= ' ' || byte == 0x7f) return "it holds a blank or a control character";
    if (byte >= 0x80) return "it holds characters other than ASCII";
    if (kSpecials.find(c) != std::string_view::npos) return std::string("it holds the character ") + c;
  }
  // An encoded word ("=?utf-8?q?...?=") that a mail reader would show decoded, as another address.
  if (address.find("=?") != std::string_view::npos) return "it holds =?, which mail readers take for an encoded word";
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos) return "it has no @";
  if (address.find('@', at + 1) != std::string_view::npos) return "it has more than one @";
  const std::string_view local = address.substr(0, at);
  if (local.empty()) return "it has nothing before the @";
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
    return "its part before the @ has an empty part";
  return domainProblem(address.substr(at + 1));
}

std::string_view domainOf(std::string_view address) {
  const std::size_t at = address.find('@');
  return at == std::string_view::npos ? std::string_view() : address.substr(at + 1);
}

}  // namespace bp::mail
