/*
 * Reads the decimal separator and date multiplier once, while the library loads, and lets
 * FACEMATCH_DATE_MULTIPLIER replace the default multiplier.
 */
#include "settings.h"

#include <charconv>

#include "platform.h"

namespace fm {

std::optional<uint32_t> ParseDateMultiplier(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, signs, spaces, trailing characters, zero and anything above 4294967295, so
  // "12x" and "0" give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0)
    return std::nullopt;
  return value;
}

LibrarySettings LoadSettings() {
  LibrarySettings settings{platform::UserDecimalSeparator(), kDefaultDateMultiplier};
  // An unset or unparsable variable leaves the default in place.
  if (const auto text = platform::EnvironmentValue("FACEMATCH_DATE_MULTIPLIER"))
    if (const auto value = ParseDateMultiplier(*text)) settings.date_multiplier = *value;
  return settings;
}

namespace {
// Initialised while the library is being loaded.
const LibrarySettings loaded = LoadSettings();
}  // namespace

const LibrarySettings& Settings() { return loaded; }

}  // namespace fm
