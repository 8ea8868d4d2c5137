#pragma once
// The origins whose documents get KXExt and whose forwarded requests the
// browser process acts on: the home page's origin (every file: document when
// the home page is a file) and the origins of Config.ini's
// SysSet/AllowedOrigins. Comparison is exact: scheme, host and port.
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The allowed origins for a home page and an AllowedOrigins value (origins
// separated by blanks). Entries that are not exactly an origin are dropped.
std::vector<std::string> AllowedOriginsFor(std::string_view home_page, std::string_view allowed_origins);

class OriginAllowlist {
 public:
  OriginAllowlist() = default;  // allows nothing
  explicit OriginAllowlist(const std::vector<std::string>& origins);

  // An origin as the engine serializes it for a document ("null" for an
  // opaque one, which is never allowed).
  bool AllowsOrigin(std::string_view origin) const;
  // The origin of an address.
  bool AllowsUrl(std::string_view url) const;
  const std::vector<std::string>& origins() const { return origins_; }

 private:
  std::vector<std::string> origins_;  // canonical
};

}  // namespace kx
