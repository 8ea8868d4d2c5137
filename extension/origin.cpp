#include "origin.h"

#include <cstdint>

namespace kx {
namespace {

struct Scheme {
  std::string_view name;
  int default_port;
};
// Only these schemes give a document an origin that may be allowed.
constexpr Scheme kNetworkSchemes[] = {{"http", 80}, {"https", 443}};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

const Scheme* FindScheme(std::string_view lowered) {
  for (const auto& s : kNetworkSchemes)
    if (s.name == lowered) return &s;
  return nullptr;
}

// Host names as the engine serializes them: ASCII letters, digits, '-', '.'
// (punycode for international names), or an IPv6 literal in brackets.
bool IsPlainHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2)) {
      const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
      if (!ok) return false;
    }
    return true;
  }
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return host.front() != '.' && host.back() != '.';
}

// "" (no port), or 1..65535 in decimal without sign; -1 when malformed.
int ReadPort(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() > 5) return -1;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    port = port * 10 + (c - '0');
  }
  return (port >= 1 && port <= 65535) ? port : -1;
}

// Builds "scheme://host[:port]" from an authority with no user info.
std::optional<std::string> OriginOfAuthority(const Scheme& scheme, std::string_view authority) {
  std::string_view host = authority;
  std::string_view port_text;
  bool has_port_separator = false;
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    port_text = authority.substr(colon + 1);
    has_port_separator = true;
  }
  const std::string lowered_host = Lowered(host);
  if (!IsPlainHost(lowered_host)) return std::nullopt;
  // An explicit colon must carry a port; the default port is left out.
  if (has_port_separator && port_text.empty()) return std::nullopt;
  const int port = ReadPort(port_text);
  if (port < 0) return std::nullopt;
  std::string origin = std::string(scheme.name) + "://" + lowered_host;
  if (port != 0 && port != scheme.default_port) origin += ":" + std::to_string(port);
  return origin;
}

// Characters that never appear in an address the engine has canonicalized;
// an address holding them is refused rather than guessed at.
bool HasUnsafeCharacter(std::string_view text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7f || c == '\\') return true;
  return false;
}

std::optional<std::pair<std::string, std::string_view>> SplitScheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (char c : url.substr(0, colon)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '-' || c == '.';
    if (!ok) return std::nullopt;
  }
  return std::make_pair(Lowered(url.substr(0, colon)), url.substr(colon + 1));
}

}  // namespace

std::optional<std::string> OriginOfUrl(std::string_view url) {
  if (HasUnsafeCharacter(url)) return std::nullopt;
  const auto split = SplitScheme(url);
  if (!split) return std::nullopt;
  const auto& [scheme_name, rest] = *split;
  if (scheme_name == "file") return std::string(kFileOrigin);
  if (scheme_name == "blob") {
    // A blob address names the origin of the document that made it.
    const auto inner = OriginOfUrl(rest);
    if (!inner || *inner == kFileOrigin) return std::nullopt;
    return inner;
  }
  const Scheme* scheme = FindScheme(scheme_name);
  if (!scheme || rest.substr(0, 2) != "//") return std::nullopt;
  const std::string_view after = rest.substr(2);
  const std::string_view authority = after.substr(0, after.find_first_of("/?#"));
  // User info is refused outright: "https://allowed@evil" must never read
  // as the allowed host, and real pages do not carry it.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  return OriginOfAuthority(*scheme, authority);
}

std::optional<std::string> CanonicalOrigin(std::string_view text) {
  if (HasUnsafeCharacter(text)) return std::nullopt;
  const auto split = SplitScheme(text);
  if (!split) return std::nullopt;
  const auto& [scheme_name, rest] = *split;
  if (scheme_name == "file") {
    if (rest == "//") return std::string(kFileOrigin);
    return std::nullopt;
  }
  const Scheme* scheme = FindScheme(scheme_name);
  if (!scheme || rest.substr(0, 2) != "//") return std::nullopt;
  const std::string_view authority = rest.substr(2);
  if (authority.find_first_of("/?#@") != std::string_view::npos) return std::nullopt;
  return OriginOfAuthority(*scheme, authority);
}

}  // namespace kx
