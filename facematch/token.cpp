/*
 * Derives the daily token: the seed text is digested with MD5 and the 16 bytes are spelled in
 * upper-case hex.
 */
#include "token.h"

#include "platform.h"

namespace fm {

std::string TokenSeed(uint32_t date_number, uint32_t multiplier) {
  // The product wraps mod 2^32: 20000000 x 300 gives 1705032704.
  return std::to_string(static_cast<uint32_t>(date_number * multiplier));
}

std::optional<std::string> TokenForDate(uint32_t date_number, uint32_t multiplier) {
  const std::string seed = TokenSeed(date_number, multiplier);
  uint8_t digest[16];
  if (!platform::Md5(seed.data(), seed.size(), digest)) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string token;
  token.reserve(32);
  for (uint8_t byte : digest) {
    // High nibble first, so byte 0x3A becomes "3A".
    token += kHex[byte >> 4];
    token += kHex[byte & 0x0F];
  }
  return token;
}

}  // namespace fm
