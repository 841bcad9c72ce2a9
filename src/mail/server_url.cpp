#include "mail/server_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace bp::mail {

namespace {

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// 127.x.y.z, each part a decimal number up to 255.
bool isLoopbackIpv4(const std::string& host) {
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  for (std::size_t start = 0; start <= host.size();) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    int value = -1;
    const auto [end, error] = std::from_chars(host.data() + start, host.data() + dot, value);
    if (error != std::errc() || end != host.data() + dot || dot == start || value > 255) return false;
    ++parts;
    start = dot + 1;
  }
  return parts == 4;
}

}  // namespace

std::string ServerUrl::text() const {
  return std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(port);
}

std::optional<ServerUrl> parseServerUrl(const std::string& url) {
  ServerUrl server;
  std::string rest;
  if (url.rfind("smtp://", 0) == 0) {
    rest = url.substr(7);
  } else if (url.rfind("smtps://", 0) == 0) {
    server.implicitTls = true;
    rest = url.substr(8);
  } else {
    return std::nullopt;
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string portText;
  if (rest.rfind('[', 0) == 0) {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) return std::nullopt;
    server.host = rest.substr(0, close + 1);
    if (server.host != "[::1]") {
      for (const char c : server.host.substr(1, close - 1))
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':')) return std::nullopt;
    }
    rest.erase(0, close + 1);
    if (!rest.empty() && rest[0] != ':') return std::nullopt;
    if (!rest.empty()) portText = rest.substr(1);
  } else {
    const std::size_t colon = rest.find(':');
    server.host = rest.substr(0, colon);
    if (colon != std::string::npos) portText = rest.substr(colon + 1);
    for (const char c : server.host)
      if (!isHostChar(c)) return std::nullopt;
  }
  if (server.host.empty()) return std::nullopt;
  server.port = server.implicitTls ? 465 : 25;
  if (!portText.empty() || rest.find(':') != std::string::npos) {
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
      return std::nullopt;
    server.port = port;
  }
  server.loopback = server.host == "localhost" || server.host == "[::1]" || isLoopbackIpv4(server.host);
  return server;
}

}  // namespace bp::mail
