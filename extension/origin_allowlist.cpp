/*
 * Builds and queries the allowed origins. AllowedOriginsFor puts the home page's origin first,
 * followed by each blank-separated listed origin in canonical form. OriginAllowlist stores only
 * canonical forms, so each lookup canonicalizes its query and then compares the strings exactly.
 */
#include "origin_allowlist.h"

#include <algorithm>

#include "origin.h"

namespace kx {
namespace {

// Keeps the first occurrence, so entry order is preserved and a repeated origin, such as the home
// page listed again, adds nothing.
void AddOnce(std::vector<std::string>& list, std::string origin) {
  if (std::find(list.begin(), list.end(), origin) == list.end()) list.push_back(std::move(origin));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> AllowedOriginsFor(std::string_view home_page, std::string_view allowed_origins) {
  std::vector<std::string> list;
  if (auto home = OriginOfUrl(home_page)) AddOnce(list, std::move(*home));
  std::size_t i = 0;
  while (i < allowed_origins.size()) {
    while (i < allowed_origins.size() && IsBlank(allowed_origins[i])) ++i;
    std::size_t end = i;
    while (end < allowed_origins.size() && !IsBlank(allowed_origins[end])) ++end;
    if (end > i) {
      // Only network origins are listed by hand; file: documents are
      // allowed through a file: home page alone.
      auto origin = CanonicalOrigin(allowed_origins.substr(i, end - i));
      // An entry that CanonicalOrigin rejects is skipped, and the scan goes on.
      if (origin && *origin != kFileOrigin) AddOnce(list, std::move(*origin));
    }
    i = end;
  }
  return list;
}

OriginAllowlist::OriginAllowlist(const std::vector<std::string>& origins) {
  for (const auto& text : origins)
    if (auto origin = CanonicalOrigin(text)) AddOnce(origins_, std::move(*origin));
}

bool OriginAllowlist::AllowsOrigin(std::string_view origin) const {
  const auto canonical = CanonicalOrigin(origin);
  // A query with an upper-case host or an explicit default port still matches; "null" never does,
  // since it has no scheme.
  return canonical && std::find(origins_.begin(), origins_.end(), *canonical) != origins_.end();
}

bool OriginAllowlist::AllowsUrl(std::string_view url) const {
  const auto origin = OriginOfUrl(url);
  return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}

}  // namespace kx
