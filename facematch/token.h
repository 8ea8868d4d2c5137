#pragma once
// The daily token: MD5 of the decimal text of (yyyymmdd x multiplier) mod
// 2^32, as 32 upper-case hexadecimal digits.
#include <cstdint>
#include <optional>
#include <string>

namespace fm {

// The text that is digested for a date number such as 20261215.
std::string TokenSeed(uint32_t date_number, uint32_t multiplier);

// The token for a date number; nothing when the digest cannot be computed.
std::optional<std::string> TokenForDate(uint32_t date_number, uint32_t multiplier);

}  // namespace fm
