/*
 * Parses the text by hand. It checks each digit against the base and checks the running value
 * against the 32-bit limit after every step, so the 64-bit accumulator cannot overflow.
 */
#include "request_lparam.h"

#include <cstdint>

namespace kx {
namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

long ReadRequestLParam(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // An empty text, or one holding only blanks, a sign or a prefix, gives 0.
  if (i == text.size()) return 0;
  // Hexadecimal spans the whole 32-bit pattern; decimal the signed range.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return 0;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (value > limit) return 0;
  }
  const std::int64_t signed_value = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  // Wraps the result to 32 bits: "$FFFFFFFF" reads as -1, and so does "-$1".
  return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(signed_value)));
}

}  // namespace kx
