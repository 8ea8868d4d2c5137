// GLib's Unicode case folding. Text that is not UTF-8 has no letters to
// fold beyond ASCII; it is compared byte for byte with ASCII folded.
#include <glib.h>

#include <memory>

#include "../text_case.h"

namespace kx {
namespace {

bool IsUtf8(std::string_view s) { return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr); }

using GText = std::unique_ptr<gchar, decltype(&g_free)>;

GText Folded(std::string_view s) { return GText(g_utf8_casefold(s.data(), static_cast<gssize>(s.size())), g_free); }

}  // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (!IsUtf8(a) || !IsUtf8(b))
    return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
  return std::string_view(Folded(a).get()) == std::string_view(Folded(b).get());
}

}  // namespace kx
