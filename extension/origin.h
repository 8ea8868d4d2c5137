#pragma once
// Web origins as the page bridge compares them: scheme, host and port, in the
// serialized form "scheme://host[:port]" (default port left out). Documents
// from file: addresses share the origin "file://". Everything else (data:,
// about:, blob: without an inner origin, unknown schemes, anything malformed)
// has no origin that could ever be allowed.
#include <optional>
#include <string>
#include <string_view>

namespace kx {

inline constexpr std::string_view kFileOrigin = "file://";

// The origin of an absolute address, or nothing when it has none we accept.
// Parsing is strict: an address this cannot read safely has no origin.
std::optional<std::string> OriginOfUrl(std::string_view url);

// An origin written by hand or serialized by the engine ("https://a.b:8443",
// "file://"), brought into canonical form; nothing when it is not exactly an
// origin (a path, a query, user info, "null", an unknown scheme...).
std::optional<std::string> CanonicalOrigin(std::string_view text);

}  // namespace kx
