#pragma once
// Settings read once, when the library is loaded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fm {

// Date multiplier of the daily token when FACEMATCH_DATE_MULTIPLIER is not set.
constexpr uint32_t kDefaultDateMultiplier = 19790417;

struct LibrarySettings {
  std::string decimal_separator;
  uint32_t date_multiplier;
};

// A multiplier setting's value: a decimal number from 1 to 4294967295.
std::optional<uint32_t> ParseDateMultiplier(std::string_view text);

// Reads the settings now.
LibrarySettings LoadSettings();

// The settings as read when the library was loaded.
const LibrarySettings& Settings();

}  // namespace fm
