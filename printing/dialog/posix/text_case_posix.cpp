// GLib's Unicode case folding. Text that is not UTF-8 has no letters to
// fold beyond ASCII; it is compared byte for byte with ASCII folded.
#include <glib.h>

#include <memory>

#include "../text_case.h"

namespace kx {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool IsUtf8(std::string_view s) { return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr); }

}  // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (!IsUtf8(a) || !IsUtf8(b)) return SameAsciiIgnoringCase(a, b);
  const std::unique_ptr<gchar, decltype(&g_free)> fa(g_utf8_casefold(a.data(), static_cast<gssize>(a.size())), g_free);
  const std::unique_ptr<gchar, decltype(&g_free)> fb(g_utf8_casefold(b.data(), static_cast<gssize>(b.size())), g_free);
  return std::string_view(fa.get()) == std::string_view(fb.get());
}

}  // namespace kx
